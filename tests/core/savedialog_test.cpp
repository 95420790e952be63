// The Save-As wrapper: the filter list, what the dialog is asked, and the results
// read from the chosen file, with scripted answers.
#include "TestDoubles.h"

#include "core/clsSaveDialog.h"
#include "platform/AppPath.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

// The NUL character that BuildFilter puts between fields and at the end of its result.
const QChar Z(0);

class SaveDialogTest : public ::testing::Test
{
protected:
    // The shared dialogs double holds scripted answers and recorded requests, so it is reset on
    // both sides of every test to keep them from leaking between tests.
    void SetUp() override { test::dialogs().reset(); }
    void TearDown() override { test::dialogs().reset(); }
};

}  // namespace

TEST_F(SaveDialogTest, StartsWithItsDefaults)
{
    clsSaveDialog d;
    EXPECT_EQ(d.DialogTitle(), "Save As...");
    EXPECT_EQ(d.InitialFolder(), AppPath());
    EXPECT_TRUE(d.DefaultFileName().isEmpty());
    EXPECT_TRUE(d.DefaultExtension().isEmpty());
    const std::pair<const char*, QString> results[] = {
        {"PathFile", d.PathFile()},
        {"Path", d.Path()},
        {"FileName", d.FileName()},
        {"Extension", d.Extension()},
        {"FileTitle", d.FileTitle()},
        {"ShortFileName", d.ShortFileName()},
        {"ShortFileTitle", d.ShortFileTitle()},
    };
    for (const auto& [name, r] : results) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(r.isEmpty());
    }
    EXPECT_FALSE(d.ReadOnly());
    // With no filters at all, the filter text is a single NUL.
    EXPECT_EQ(d.BuildFilter(), QString(Z));
}

TEST_F(SaveDialogTest, FilterList)
{
    clsSaveDialog d;
    d.AddFilter("Text File", "txt");
    // Filters are keyed by extension, so a second "txt" is dropped, not appended.
    d.AddFilter("Other Text", "txt");  // same key: the first stays
    d.AddFilter("Comma Separated", "csv");
    // Each filter gives "description (*.ext)", NUL, "*.ext", NUL, in the order added, followed by
    // one more NUL at the end.
    EXPECT_EQ(d.BuildFilter(),
              "Text File (*.txt)" + QString(Z) + "*.txt" + Z + "Comma Separated (*.csv)" + Z + "*.csv" + Z + Z);
    d.RemoveFilter("xls");  // missing: ignored
    d.RemoveFilter("txt");
    EXPECT_EQ(d.BuildFilter(), "Comma Separated (*.csv)" + QString(Z) + "*.csv" + Z + Z);
    d.ClearAllFilters();
    EXPECT_EQ(d.BuildFilter(), QString(Z));
    // A description holding "*" keeps a sound pattern.
    d.AddFilter("All *", "qif");
    EXPECT_EQ(d.BuildFilter(), "All * (*.qif)" + QString(Z) + "*.qif" + Z + Z);
}

TEST_F(SaveDialogTest, FilterIndexFollowsTheDefaultExtension)
{
    clsSaveDialog d;
    d.AddFilter("Text File", "txt");
    d.AddFilter("Spreadsheet", "XLS");
    struct Case
    {
        QString ext;
        int index;
    };
    // The index is the 1-based position of the filter whose extension matches DefaultExtension,
    // compared without case, so "xls" finds "XLS" at 2. An unknown or empty extension falls back
    // to 1.
    for (const Case& c : QList<Case>{{"txt", 1}, {"xls", 2}, {"TXT", 1}, {"zip", 1}, {"", 1}}) {
        d.setDefaultExtension(c.ext);
        EXPECT_EQ(d.GetFilterIndex(), c.index) << c.ext.toStdString();
    }
}

TEST_F(SaveDialogTest, AsksWithItsSettingsAndAppendsTheDefaultExtension)
{
    clsSaveDialog d;
    d.setDefaultFileName("Comma-Delimited");
    d.setDefaultExtension("txt");
    d.AddFilter("Text File", "txt");
    // The answer has no extension, so ShowSave appends ".txt" from DefaultExtension.
    test::dialogs().saveAnswers.enqueue("/home/user/new folder/Comma-Delimited");
    d.ShowSave();

    ASSERT_EQ(test::dialogs().saveRequests.size(), 1);
    const Dialogs::SaveRequest& r = test::dialogs().saveRequests[0];
    EXPECT_EQ(r.title, "Save As...");
    EXPECT_EQ(r.defaultFileName, "Comma-Delimited");
    EXPECT_EQ(r.defaultExtension, "txt");
    // The dialog receives only the descriptions, not the NUL-separated text.
    EXPECT_EQ(r.filters, QStringList{"Text File (*.txt)"});
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(r.initialFolder, AppPath());

    EXPECT_EQ(d.PathFile(), "/home/user/new folder/Comma-Delimited.txt");
    // Path keeps its trailing separator, so Path() + FileName() rebuilds PathFile().
    EXPECT_EQ(d.Path(), "/home/user/new folder/");
    EXPECT_EQ(d.FileName(), "Comma-Delimited.txt");
    EXPECT_EQ(d.Extension(), "txt");
    EXPECT_EQ(d.FileTitle(), "Comma-Delimited.txt");
    EXPECT_TRUE(d.ShortFileName().isEmpty());  // the file does not exist yet
    EXPECT_TRUE(d.ShortFileTitle().isEmpty());
    EXPECT_FALSE(d.ReadOnly());
}

TEST_F(SaveDialogTest, ResultsOfChosenFiles)
{
    struct Case
    {
        QString answer;
        QString path;
        QString name;
        QString ext;
    };
    // Answers that already carry an extension are kept as they are, even when it differs from the
    // default "txt". Extension is the text after the last dot in its original case:
    // "prices.2024.csv" gives "csv", and a file at the root gives Path "/".
    const QList<Case> cases{
        {"/tmp/a/report.htm", "/tmp/a/", "report.htm", "htm"},
        {"/tmp/a/prices.2024.csv", "/tmp/a/", "prices.2024.csv", "csv"},
        {"/tmp/a/UPPER.TXT", "/tmp/a/", "UPPER.TXT", "TXT"},
        {"/report.xml", "/", "report.xml", "xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        clsSaveDialog d;
        d.setDefaultExtension("txt");
        test::dialogs().saveAnswers.enqueue(c.answer);
        d.ShowSave();
        EXPECT_EQ(d.PathFile(), c.answer);
        EXPECT_EQ(d.Path(), c.path);
        EXPECT_EQ(d.FileName(), c.name);
        EXPECT_EQ(d.Extension(), c.ext);
        EXPECT_EQ(d.Path() + d.FileName(), d.PathFile());
    }
}

TEST_F(SaveDialogTest, ShortFormsOfAnExistingFile)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/existing.csv";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    clsSaveDialog d;
    test::dialogs().saveAnswers.enqueue(file);
    d.ShowSave();
    // Once the file exists, the short forms are filled in: here the full path and the bare name.
    EXPECT_EQ(d.ShortFileName(), file);
    EXPECT_EQ(d.ShortFileTitle(), "existing.csv");
}

TEST_F(SaveDialogTest, CancelKeepsTheLastChoice)
{
    clsSaveDialog fresh;
    // With no scripted answer, the double cancels, and nothing was chosen before.
    fresh.ShowSave();  // cancelled on a new object
    EXPECT_TRUE(fresh.FileName().isEmpty());
    EXPECT_TRUE(fresh.PathFile().isEmpty());

    clsSaveDialog d;
    test::dialogs().saveAnswers.enqueue("/tmp/a/first.txt");
    d.ShowSave();
    d.ShowSave();  // no answer scripted: cancelled
    EXPECT_EQ(d.PathFile(), "/tmp/a/first.txt");
    EXPECT_EQ(d.FileName(), "first.txt");
    // Each ShowSave records a request, cancelled ones included: one from the fresh object and two
    // from d.
    EXPECT_EQ(test::dialogs().saveRequests.size(), 3);
}
