// Saves into a folder the start's clean-up does not look into (an export into the
// user's own folder) are remembered in the program folder's journal while their
// temporary file exists: a save killed at any step leaves the user's file whole, and
// the next start removes its temporary file and nothing else, then forgets it.
#include "platform/AppPath.h"
#include "platform/FileReplacer.h"
#include "platform/SaveTemps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kStepVariable = "TW_SAVE_KILLED_AT";
constexpr const char* kTargetVariable = "TW_SAVE_TARGET";
constexpr const char* kAppVariable = "TW_SAVE_PROGRAM_FOLDER";

const QByteArray kOld = "Symbol,Last\r\nIBM,118.35\r\n";

// The export's new bytes: large enough that its writes are pieces.
QByteArray newBytes()
{
    return QByteArray("Symbol,Last\r\n") + QByteArray("MSFT,62.35\r\n").repeated(20000);
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// The temporary files of a save into target that are left beside it.
QStringList tempsOf(const QString& target)
{
    const QFileInfo info(target);
    QStringList temps;
    for (const QFileInfo& f : QDir(info.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsSaveTempName(f.fileName()) &&
            f.fileName().startsWith(u'.' + info.fileName() + QStringLiteral(".tw-save-")) && !f.isSymLink() &&
            f.ownerId() == ::geteuid())
            temps << f.fileName();
    }
    return temps;
}

// Files beside the user's file that the clean-up must leave: other names, other lengths,
// another file's temporary, a folder and a link of the pattern, and one of another user.
struct Foreign
{
    QString name;
    QByteArray bytes;  // empty: a folder or a link
};
std::vector<Foreign> plantForeign(const QString& folder)
{
    std::vector<Foreign> planted = {
        {QStringLiteral("quotes.txt.bak"), "backup"},
        {QStringLiteral(".quotes.txt.tw-save-Ab12c"), "five letters"},
        {QStringLiteral(".quotes.txt.tw-save-Ab12cde"), "seven letters"},
        {QStringLiteral(".other.txt.tw-save-Ab12cd"), "another file's"},
        {QStringLiteral("quotes.txt.tw-save-Ab12cd"), "no dot in front"},
    };
    for (const Foreign& f : planted)
        put(folder + u'/' + f.name, f.bytes);
    EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/.quotes.txt.tw-save-Zz99zz")));
    const QString link = folder + QStringLiteral("/.quotes.txt.tw-save-Ln00kk");
    if (!QFileInfo(link).isSymLink()) {
        EXPECT_TRUE(QFile::link(QStringLiteral("quotes.txt.bak"), link));
    }
    planted.push_back({QStringLiteral(".quotes.txt.tw-save-Zz99zz"), {}});
    planted.push_back({QStringLiteral(".quotes.txt.tw-save-Ln00kk"), {}});
    if (::geteuid() == 0) {
        const QString theirs = folder + QStringLiteral("/.quotes.txt.tw-save-Th31rs");
        put(theirs, "another user's");
        EXPECT_EQ(::chown(QFile::encodeName(theirs).constData(), 4242, 4242), 0);
        planted.push_back({QStringLiteral(".quotes.txt.tw-save-Th31rs"), "another user's"});
    }
    return planted;
}

void expectForeignKept(const QString& folder, const std::vector<Foreign>& planted)
{
    for (const Foreign& f : planted) {
        const QFileInfo info(folder + u'/' + f.name);
        EXPECT_TRUE(info.exists() || info.isSymLink()) << f.name.toStdString();
        if (!f.bytes.isEmpty()) {
            EXPECT_EQ(contents(info.filePath()), f.bytes) << f.name.toStdString();
        }
    }
}

// The steps the hook records in a save of this process.
std::vector<SaveStep>& seenSteps()
{
    static std::vector<SaveStep> steps;
    return steps;
}
void recordStep(SaveStep step)
{
    seenSteps().push_back(step);
}

int g_killAt = -1;
void killAtStep(SaveStep step)
{
    if (int(step) == g_killAt)
        ::raise(SIGKILL);
}

// A save of the new bytes into target in two writes, as an export streams its text.
bool saveInPieces(const QString& target)
{
    const QByteArray bytes = newBytes();
    FileReplacer file(target, FileReplacer::Kind::Save, true);
    file.write(bytes.left(bytes.size() / 2));
    file.write(bytes.mid(bytes.size() / 2));
    return file.commit();
}

class SaveJournal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedApp = AppPath();
        m_app = m_dir.path() + QStringLiteral("/program");
        m_outside = m_dir.path() + QStringLiteral("/My Exports");
        ASSERT_TRUE(QDir().mkpath(m_app));
        ASSERT_TRUE(QDir().mkpath(m_outside));
        SetAppPath(m_app);
        m_target = m_outside + QStringLiteral("/quotes.txt");
        seenSteps().clear();
    }
    void TearDown() override
    {
        SetSaveStepHook(nullptr);
        SetWriteInterruption(m_outside, -1);
        SetWriteFailure(m_outside, 0);
        SetAppPath(m_savedApp);
    }

    QTemporaryDir m_dir;
    QString m_savedApp;
    QString m_app;
    QString m_outside;
    QString m_target;
};

TEST_F(SaveJournal, OnlyASaveOutsideTheSweptFoldersIsRememberedWhileItsTemporaryExists)
{
    SetSaveStepHook(recordStep);
    // The program's own folders: never in the journal.
    ASSERT_TRUE(QDir().mkpath(m_app + QStringLiteral("/Cache/Reports/Misc")));
    ASSERT_TRUE(ReplaceFile(m_app + QStringLiteral("/Set1.dat"), "set"));
    ASSERT_TRUE(ReplaceFile(m_app + QStringLiteral("/Cache/Reports/Misc/r.htm"), "report", {}, false));
    EXPECT_TRUE(seenSteps().empty());
    EXPECT_FALSE(QFileInfo::exists(SaveJournalPath()));

    // An export into the user's folder: remembered before its temporary is made,
    // forgotten once it is in place.
    put(m_target, kOld);
    ASSERT_TRUE(saveInPieces(m_target));
    EXPECT_EQ(seenSteps(),
              (std::vector<SaveStep>{SaveStep::Remembered, SaveStep::Made, SaveStep::Wrote, SaveStep::Wrote,
                                     SaveStep::Flushed, SaveStep::Placed, SaveStep::Forgotten}));
    EXPECT_EQ(contents(m_target), newBytes());
    EXPECT_FALSE(QFileInfo::exists(SaveJournalPath()));
    EXPECT_TRUE(tempsOf(m_target).isEmpty());

    // A save that fails is forgotten with its temporary file.
    seenSteps().clear();
    SetWriteFailure(m_outside, ENOSPC);
    EXPECT_FALSE(ReplaceFile(m_target, "lost"));
    SetWriteFailure(m_outside, 0);
    EXPECT_EQ(contents(m_target), newBytes());
    EXPECT_FALSE(QFileInfo::exists(SaveJournalPath()));
    EXPECT_TRUE(tempsOf(m_target).isEmpty());

    // One cut off as by a kill stays remembered with its temporary; the start removes it.
    SetWriteInterruption(m_outside, 100);
    EXPECT_FALSE(saveInPieces(m_target));
    SetWriteInterruption(m_outside, -1);
    EXPECT_EQ(tempsOf(m_target).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(SaveJournalPath()));
    EXPECT_EQ(RemoveRememberedSaveTemps(), 1);
    EXPECT_TRUE(tempsOf(m_target).isEmpty());
    EXPECT_EQ(contents(m_target), newBytes());
    EXPECT_FALSE(QFileInfo::exists(SaveJournalPath()));
    EXPECT_EQ(RemoveRememberedSaveTemps(), 0);  // forgotten
}

// An export killed (SIGKILL) at each step of its save, then a start: the temporary is
// gone, the user's file whole (the old one before the rename, the new one after), the
// files that are not ours untouched and the journal empty. Each kill is a child
// process of this program that saves and ends itself at the step.
TEST_F(SaveJournal, AnExportKilledAtEachStepThenAStart)
{
    const QByteArray killedAt = qgetenv(kStepVariable);
    if (!killedAt.isEmpty()) {
        // The child: saves and is killed at the step.
        SetAppPath(QString::fromLocal8Bit(qgetenv(kAppVariable)));
        g_killAt = killedAt.toInt();
        SetSaveStepHook(killAtStep);
        saveInPieces(QString::fromLocal8Bit(qgetenv(kTargetVariable)));
        std::_Exit(3);  // not killed: the parent sees it
    }

    const struct
    {
        const char* name;
        SaveStep step;
        bool placed;    // the new file is in place when the kill comes
        bool tempLeft;  // a temporary file is left for the start to remove
    } steps[] = {
        {"after the journal noted it", SaveStep::Remembered, false, false},
        {"after the temporary was made", SaveStep::Made, false, true},
        {"in the middle of the writes", SaveStep::Wrote, false, true},
        {"after the temporary was flushed", SaveStep::Flushed, false, true},
        {"after the rename", SaveStep::Placed, true, false},
        {"after the journal forgot it", SaveStep::Forgotten, true, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        put(m_target, kOld);
        const std::vector<Foreign> foreign = plantForeign(m_outside);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A kill leaves the child's own temporary folders behind: they are made inside
        // this test's, which goes when the test ends.
        env.insert(QStringLiteral("TMPDIR"), m_dir.path());
        env.insert(QString::fromLatin1(kStepVariable), QString::number(int(s.step)));
        env.insert(QString::fromLatin1(kTargetVariable), m_target);
        env.insert(QString::fromLatin1(kAppVariable), m_app);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SaveJournal.AnExportKilledAtEachStepThenAStart")});
        ASSERT_TRUE(child.waitForStarted(10000));
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();

        // What the kill left: the user's file whole, a temporary file only while one existed.
        EXPECT_EQ(contents(m_target), s.placed ? newBytes() : kOld);
        EXPECT_EQ(tempsOf(m_target).size(), s.tempLeft ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(SaveJournalPath()), s.step != SaveStep::Forgotten);

        // The start.
        EXPECT_EQ(RemoveRememberedSaveTemps(), s.tempLeft ? 1 : 0);
        EXPECT_TRUE(tempsOf(m_target).isEmpty());
        EXPECT_EQ(contents(m_target), s.placed ? newBytes() : kOld);
        EXPECT_FALSE(QFileInfo::exists(SaveJournalPath()));
        expectForeignKept(m_outside, foreign);
    }
}

// What stands at the journal's place and is not a plain file of this user with one
// name is never followed, read or written: it is replaced (said once for the log), and
// the next save is noted in a journal of its own. The user's file behind a link or a
// second name keeps its bytes; a link to a folder no longer keeps saves from being noted.
TEST_F(SaveJournal, AJournalThatIsNotAPlainFileOfThisUserIsReplaced)
{
    const QString usersFile = m_outside + QStringLiteral("/notes.txt");
    const QString usersFolder = m_outside + QStringLiteral("/folder");
    const QByteArray journal = QFile::encodeName(SaveJournalPath());
    const struct
    {
        const char* name;
        std::function<void()> make;
        const char* said;  // in the notice
    } cases[] = {
        {"a link to the user's file", [&] { ASSERT_TRUE(QFile::link(usersFile, SaveJournalPath())); }, "a link to"},
        {"a link to a folder", [&] { ASSERT_TRUE(QFile::link(usersFolder, SaveJournalPath())); }, "a link to"},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(m_outside + "/gone", SaveJournalPath())); }, "a link to"},
        {"a second name of the user's file",
         [&] { ASSERT_EQ(::link(QFile::encodeName(usersFile).constData(), journal.constData()), 0); }, "2 names"},
        {"an empty folder", [&] { ASSERT_TRUE(QDir().mkdir(SaveJournalPath())); }, "a folder"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(journal.constData(), 0600), 0); }, "a special file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(usersFile, kOld);
        ASSERT_TRUE(QDir().mkpath(usersFolder));
        c.make();
        TakeSaveJournalNotice();

        // An export cut off as by a kill: noted in a journal of its own.
        put(m_target, kOld);
        SetWriteInterruption(m_outside, 100);
        EXPECT_FALSE(saveInPieces(m_target));
        SetWriteInterruption(m_outside, -1);
        EXPECT_EQ(contents(usersFile), kOld);
        EXPECT_EQ(QDir(usersFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        const QFileInfo now(SaveJournalPath());
        EXPECT_TRUE(now.isFile() && !now.isSymLink());
        const QString notice = TakeSaveJournalNotice();
        EXPECT_TRUE(notice.contains(SaveJournalPath()) && notice.contains(QLatin1String(c.said)))
            << notice.toStdString();
        EXPECT_EQ(notice.count(SaveJournalPath()), 1);
        EXPECT_EQ(TakeSaveJournalNotice(), QString());  // said once

        // The start removes the temporary that was noted.
        EXPECT_EQ(tempsOf(m_target).size(), 1);
        EXPECT_EQ(RemoveRememberedSaveTemps(), 1);
        EXPECT_TRUE(tempsOf(m_target).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(SaveJournalPath()));
        EXPECT_EQ(TakeSaveJournalNotice(), QString());
    }

    // At the start a link is not read: the file it leads to names the target, whose
    // temporary stays for the next export of it to take; the link goes, the file stays.
    const QByteArray line = QFile::encodeName(m_target).toPercentEncoding("/") + '\n';
    put(usersFile, line);
    put(m_outside + QStringLiteral("/.quotes.txt.tw-save-Ab12cd"), "left by a kill");
    ASSERT_TRUE(QFile::link(usersFile, SaveJournalPath()));
    EXPECT_EQ(RemoveRememberedSaveTemps(), 0);
    EXPECT_FALSE(QFileInfo(SaveJournalPath()).isSymLink());
    EXPECT_EQ(contents(usersFile), line);
    EXPECT_EQ(tempsOf(m_target).size(), 1);
    EXPECT_TRUE(TakeSaveJournalNotice().contains(QStringLiteral("a link to \"%1\"").arg(usersFile)));
}

// An export's own sweep keeps to the start's rule: only this file's temporaries that
// are plain files of this user go; look-alikes stay.
TEST_F(SaveJournal, AnExportsSweepTakesOnlyItsOwnTemporaries)
{
    put(m_target, kOld);
    const std::vector<Foreign> foreign = plantForeign(m_outside);
    put(m_outside + QStringLiteral("/.quotes.txt.tw-save-Ab12cd"), "left by a kill");
    put(m_outside + QStringLiteral("/.quotes.txt.tw-save-zzzzzz"), "left by another kill");
    EXPECT_EQ(RemoveSaveTempsOf(m_target), 2);
    EXPECT_TRUE(tempsOf(m_target).isEmpty());
    expectForeignKept(m_outside, foreign);
    EXPECT_EQ(contents(m_target), kOld);
    EXPECT_EQ(RemoveSaveTempsOf(m_target), 0);
}

}  // namespace

// A program folder given as a relative path (TRADEWRIGHT_HOME=tw) is the same folder:
// its saves are not remembered, and the journal, rewritten while another save stays
// noted in it, is saved as a file of the program folder (not noted in itself).
TEST_F(SaveJournal, AProgramFolderGivenRelativeIsStillTheProgramFolder)
{
    const QString cwd = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(cwd); });
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    SetAppPath(QStringLiteral("program"));
    SetSaveStepHook(recordStep);
    ASSERT_TRUE(ReplaceFile(QStringLiteral("program/Set1.dat"), "set"));
    EXPECT_TRUE(seenSteps().empty());
    EXPECT_FALSE(QFileInfo::exists(SaveJournalPath()));

    // A save cut off as by a kill stays noted while the next export is forgotten.
    const QString other = m_outside + QStringLiteral("/other.txt");
    SetWriteInterruption(m_outside, 100);
    EXPECT_FALSE(saveInPieces(other));
    SetWriteInterruption(m_outside, -1);
    seenSteps().clear();
    EXPECT_TRUE(saveInPieces(m_target));
    EXPECT_EQ(seenSteps().back(), SaveStep::Forgotten);
    EXPECT_EQ(contents(m_target), newBytes());
    EXPECT_EQ(RemoveRememberedSaveTemps(), 1);
    EXPECT_FALSE(QFileInfo::exists(SaveJournalPath()));
}
