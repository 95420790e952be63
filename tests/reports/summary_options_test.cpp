// The summary chooser: the first-use ticks, the stored choice (partly stored,
// malformed, grayed boxes), the empty-choice message, the flags handed to the
// page build, and the window's controls.

#include "ProgramKinds.h"
#include "IsolatedStore.h"
#include "OfflineProbe.h"
#include "TestDoubles.h"

#include "platform/AppPath.h"
#include "platform/Codec.h"
#include "platform/Dialer.h"
#include "core/WindowEffects.h"
#include "core/mdlRegistry.h"
#include "reports/SummaryChoice.h"
#include "reports/SummaryOpt.h"
#include "stockdata/ProgramState.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace summary;

namespace {

class SummaryOptionsTest : public IsolatedStore
{
protected:
    void SetUp() override
    {
        IsolatedStore::SetUp();
        ResetProgramState();
        setRollStepDelay(0);
        // The product key exists once the program has run.
        mdlRegistry::CreateNewKey(mdlRegistry::HKEY_CURRENT_USER, QLatin1String(Settings::ProductKey));
        Stocks()[0].Symbol = QStringLiteral("IBM");
        Stocks()[0].CompanyName = QStringLiteral("Intl Machines");
        StockCount() = 1;
        CurrentSymbol() = QStringLiteral("IBM");
        CurrentIndex() = 0;
    }
    void TearDown() override
    {
        ResetProgramState();
        IsolatedStore::TearDown();
    }
    static QString values(const SummaryChoice& c)
    {
        QString s;
        for (int i = 0; i < SummaryChoice::boxCount(test::catalogue().rows()); ++i)
            s += QString::number(c.value(i));
        return s;
    }
    // The first ticks of the boxes after the nineteen written out here (a kind added
    // since has its boxes after them), as values and as stored.
    static QString addedTicks()
    {
        QString s;
        const std::vector<int> ticks = SummaryChoice::InitialTicks(test::catalogue().rows());
        for (std::size_t i = kWrittenBoxes; i < ticks.size(); ++i)
            s += QString::number(ticks[i]);
        return s;
    }
    static QString addedStored()
    {
        QString s;
        for (QChar tick : addedTicks())
            s += tick + QLatin1Char(',');
        return s;
    }
    static constexpr std::size_t kWrittenBoxes = 19;
    QuietProgress progress;
};

TEST_F(SummaryOptionsTest, FirstUseTicksAllButTheSlowSectionsAndShortInterest)
{
    SummaryChoice c{test::programKinds().summary()};
    c.LoadOptions();
    EXPECT_EQ(values(c), QStringLiteral("1111111110111100100") + addedTicks());
    EXPECT_EQ(SummaryChoice::Captions(test::catalogue().rows()).value(1), QStringLiteral("Analyst's Recommandation "));
    EXPECT_EQ(SummaryChoice::Captions(test::catalogue().rows()).value(10), QStringLiteral("Upgrades History  "));
    EXPECT_EQ(SummaryChoice::Captions(test::catalogue().rows()).value(17), QStringLiteral("Quarterly Reports *"));
    EXPECT_EQ(SummaryChoice::NoteText(), QStringLiteral("* It might take time, please be patiant.."));
}

TEST_F(SummaryOptionsTest, StoredValuesAreReadOneCharacterBetweenCommas)
{
    struct Case
    {
        const char* stored;
        const char* expected;  // the boxes written out; those of kinds added since keep their ticks
    };
    const Case cases[] = {
        {",1,0,1,", "1011111110111100100"},    // partly stored: the rest keep their ticks
        {",0,x,2,1,", "0121111110111100100"},  // a non-digit is skipped
        {"1,", "1111111110111100100"},         // no pair of commas
        {",10,0,", "1011111110111100100"},     // one character per value
    };
    for (const Case& c : cases) {
        test::save("SummaryOpt", QLatin1String(c.stored));
        SummaryChoice choice{test::programKinds().summary()};
        choice.LoadOptions();
        EXPECT_EQ(values(choice), QLatin1String(c.expected) + addedTicks()) << c.stored;
    }
    // Every box cleared, and two values beyond the last box: skipped.
    test::save("SummaryOpt", QStringLiteral(",0").repeated(SummaryChoice::boxCount(test::catalogue().rows())) +
                                 QStringLiteral(",1,1,"));
    SummaryChoice choice{test::programKinds().summary()};
    choice.LoadOptions();
    EXPECT_EQ(values(choice), QStringLiteral("0").repeated(SummaryChoice::boxCount(test::catalogue().rows())));
}

TEST_F(SummaryOptionsTest, SavedValuesRoundTripWithAGrayedBox)
{
    SummaryChoice c{test::programKinds().summary()};
    c.setValue(3, 2);
    c.setValue(18, 1);
    c.SaveOptions();
    EXPECT_EQ(test::setting("SummaryOpt"), QStringLiteral(",1,1,1,2,1,1,1,1,1,0,1,1,1,1,0,0,1,0,1,") + addedStored());
    EXPECT_EQ(test::setting("SummaryOpt").size(), 1 + 2 * SummaryChoice::boxCount(test::catalogue().rows()));
    SummaryChoice again{test::programKinds().summary()};
    again.LoadOptions();
    EXPECT_EQ(values(again), values(c));
}

TEST_F(SummaryOptionsTest, AnEmptyChoiceSaysSoTicksProfileAndBuildsNothing)
{
    SummaryChoice c{test::programKinds().summary()};
    for (int i = 0; i < SummaryChoice::boxCount(test::catalogue().rows()); ++i)
        c.setValue(i, 0);
    EXPECT_FALSE(c.cndGenerate_Click(progress));
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(test::dialogs().shown.first().prompt, QStringLiteral("You have to select at least one option."));
    EXPECT_EQ(test::dialogs().shown.first().buttons, Dialogs::vbInformation);
    EXPECT_EQ(c.value(0), 1);
    EXPECT_EQ(test::setting("SummaryOpt"), QString());
    EXPECT_TRUE(test::shell().opened.isEmpty());

    // A grayed box alone counts as a choice, builds no section, and is stored as 2.
    SummaryChoice grayed{test::programKinds().summary()};
    for (int i = 0; i < SummaryChoice::boxCount(test::catalogue().rows()); ++i)
        grayed.setValue(i, 0);
    grayed.setValue(5, 2);
    test::dialogs().reset();
    EXPECT_TRUE(grayed.CheckOptions());
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
    EXPECT_EQ(grayed.flags()[Eg], 2);
}

TEST_F(SummaryOptionsTest, FlagsFollowTheBuildsParameterOrder)
{
    SummaryChoice c{test::programKinds().summary()};
    for (int i = 0; i < SummaryChoice::boxCount(test::catalogue().rows()); ++i)
        c.setValue(i, 0);
    c.setValue(16, 1);  // Split History
    c.setValue(9, 2);   // Insider Trader
    c.setValue(17, 1);  // Quarterly Reports
    const Flags f = c.flags();
    Flags expected{test::catalogue().rows()};
    expected[10] = 1;  // the eleventh parameter
    expected[9] = 2;
    expected[17] = 1;
    EXPECT_EQ(f, expected);
    EXPECT_EQ(int(sp), 10);
    EXPECT_EQ(int(QR), 17);
}

TEST_F(SummaryOptionsTest, GenerateStoresTheChoiceWritesAndOpensThePage)
{
    test::OfflineProbe offline;
    std::optional<test::WithDialer> offlineScope(std::in_place, offline);
    SummaryChoice c{test::programKinds().summary()};
    c.LoadOptions();
    c.setValue(18, 1);
    // The boxes of kinds added since stay out: Short Interest is the page's last section.
    for (int i = int(kWrittenBoxes); i < SummaryChoice::boxCount(test::catalogue().rows()); ++i)
        c.setValue(i, 0);
    EXPECT_TRUE(c.cndGenerate_Click(progress));
    offlineScope.reset();
    EXPECT_EQ(
        test::setting("SummaryOpt"),
        QStringLiteral(",1,1,1,1,1,1,1,1,1,0,1,1,1,1,0,0,1,0,1,") +
            QStringLiteral("0,").repeated(SummaryChoice::boxCount(test::catalogue().rows()) - int(kWrittenBoxes)));
    ASSERT_EQ(test::shell().opened.size(), 1);
    const QString page = fromCp1252(ReadBytes(test::shell().opened.first()));
    EXPECT_TRUE(page.contains(QStringLiteral("Short Interest")));
    EXPECT_FALSE(page.contains(QStringLiteral("Insider Trader")));
    EXPECT_EQ(progress.last, QStringLiteral("Processing Short Interest report, please wait.."));
}

TEST_F(SummaryOptionsTest, TheWindowShowsTheStoredChoiceAndGrayedBoxes)
{
    test::save("SummaryOpt", QStringLiteral(",0,2,1,"));
    SummaryOpt window{test::programKinds().summary()};
    EXPECT_EQ(window.Label1->text(), QStringLiteral("What do you want to see?"));
    EXPECT_EQ(window.lbl1->text(), QStringLiteral("* It might take time, please be patiant.."));
    EXPECT_EQ(window.cndGenerate->text(), QStringLiteral("Generate"));
    EXPECT_EQ(window.cmdCancel->text(), QStringLiteral("Cancel"));
    for (int i = 0; i < SummaryChoice::boxCount(test::catalogue().rows()); ++i)
        EXPECT_EQ(window.chk[std::size_t(i)]->text(), SummaryChoice::Captions(test::catalogue().rows()).value(i));
    EXPECT_EQ(window.chk[0]->checkState(), Qt::Unchecked);
    EXPECT_EQ(window.chk[1]->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(window.chk[2]->checkState(), Qt::Checked);
    EXPECT_EQ(window.chk[9]->checkState(), Qt::Unchecked);

    // Cancel stores nothing.
    window.cmdCancel_Click();
    EXPECT_EQ(test::setting("SummaryOpt"), QStringLiteral(",0,2,1,"));

    // Generate with nothing ticked keeps the window and ticks Profile.
    SummaryOpt empty{test::programKinds().summary()};
    for (QCheckBox* box : empty.chk)
        box->setCheckState(Qt::Unchecked);
    empty.cndGenerate_Click();
    EXPECT_EQ(empty.chk[0]->checkState(), Qt::Checked);
    EXPECT_EQ(test::dialogs().shown.size(), 1);
}

}  // namespace

namespace {

// On a screen too short for it the chooser takes the room there is and its boxes
// scroll, every box still in reach; where it fits it keeps its size. While a page is
// built, no section's progress text changes its size (it would grow off the screen's
// bottom, where its placing rule puts it).
TEST_F(SummaryOptionsTest, TheWindowFitsAShortScreenAndKeepsItsSizeWhileBuilding)
{
    SummaryOpt natural{test::programKinds().summary()};
    natural.adjustSize();
    const QSize size = natural.size();

    SummaryOpt roomy{test::programKinds().summary()};
    roomy.FitInto(QSize(2000, 2000));
    EXPECT_EQ(roomy.size(), size);

    SummaryOpt shortScreen{test::programKinds().summary()};
    const QSize room(1024, size.height() / 2);
    shortScreen.FitInto(room);
    shortScreen.show();
    QCoreApplication::processEvents();
    EXPECT_LE(shortScreen.height(), room.height());
    EXPECT_LE(shortScreen.width(), room.width());
    ASSERT_NE(shortScreen.boxArea, nullptr);
    EXPECT_GT(shortScreen.boxArea->verticalScrollBar()->maximum(), 0);
    for (QCheckBox* box : shortScreen.chk)
        EXPECT_TRUE(shortScreen.boxArea->widget()->isAncestorOf(box)) << box->objectName().toStdString();
    EXPECT_TRUE(shortScreen.rect().contains(shortScreen.cndGenerate->geometry()));

    roomy.show();
    QCoreApplication::processEvents();
    for (const Section& section : test::programKinds().summary().sections()) {
        roomy.lbl1->setText(section.progress);
        QCoreApplication::processEvents();
        EXPECT_EQ(roomy.size(), size) << section.progress.toStdString();
    }
}

}  // namespace
