// The adviser tip: the part of Tip.Sh the window shows, and the weekly-service box
// that is update item 19.
#include "services/AdviserTip.h"

#include "CatalogueFacts.h"
#include "IsolatedStore.h"
#include "LoopbackHttpServer.h"

#include "core/Settings.h"
#include "core/mdlRegistry.h"
#include "core/UpdateChoices.h"
#include "platform/Sites.h"
#include "retrieval/Downloaders.h"
#include "retrieval/MainWindowPort.h"
#include "retrieval/Transports.h"
#include "services/frmAdviser.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Each case gives the file's text and what Cut should return; nullopt means nothing is cut. The
// name sits at the tenth character, so the cut starts at the first. In "Intro: the Weekly
// Tradewright tip.X" the name starts at index 18, so the cut starts at index 9, the "e" of "the".
// With only eight characters before the name there is no cut.
TEST(AdviserTipCut, TheTextStartsNineCharactersBeforeTheNameAndDropsTheLastCharacter)
{
    const struct
    {
        QString file;
        std::optional<QString> shown;
    } cases[] = {
        // "Tradewright" at the tenth character: shown from the first to the second-last.
        {"123456789Tradewright tip!", QString("123456789Tradewright tip")},
        {"Intro: the Weekly Tradewright tip.X", QString("e Weekly Tradewright tip.")},
        // CR LF line ends: a line break, then a blank at the start of the next line.
        {"ab\r\n123456789Tradewright\r\nline two\r\n", QString("123456789Tradewright\r\n line two\r\n")},
        // Bare LF: one line.
        {"x\n123456789Tradewright\nmore\n", QString("123456789Tradewright more")},
        {"12345678Tradewright", std::nullopt},
        {"no name here", std::nullopt},
        {"", std::nullopt},
    };
    // The input is streamed into the failure message, so a failing case shows which text it was.
    for (const auto& c : cases)
        EXPECT_EQ(AdviserTip::Cut(c.file), c.shown) << c.file.toStdString();
}

// The name starts at character 40001, past the 32767 a signed 16-bit position can hold. The
// expected text is nine x's, the name, and no "!".
TEST(AdviserTipCut, PositionsBeyondSixteenBitsStillCut)
{
    const QString file = QString(40000, 'x') + "Tradewright!";
    const auto shown = AdviserTip::Cut(file);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, "xxxxxxxxxTradewright");
}

class AdviserBox : public IsolatedStore
{
protected:
    void SetUp() override
    {
        IsolatedStore::SetUp();
        // The product key must exist before Settings can write Update19 into the isolated store.
        mdlRegistry::CreateNewKey(mdlRegistry::HKEY_CURRENT_USER, QString::fromLatin1(Settings::ProductKey));
    }
    void TearDown() override
    {
        // Unloading before the store is torn down keeps cached choices from carrying over into the
        // next test.
        updateChoices().unload();
        IsolatedStore::TearDown();
    }

    // The update choices the window's box is one of (the main window's).
    UpdateChoices& updateChoices() { return choices; }
    UpdateChoices choices{test::catalogue()};
};

TEST_F(AdviserBox, TheBoxIsUpdateItemNineteen)
{
    // unload() makes the next read go back to the store, so each check below sees what
    // setWeeklyService wrote, not a cached value.
    updateChoices().unload();
    AdviserTip::setWeeklyService(test::catalogue(), choices, 0);
    EXPECT_EQ(Settings::GetSetting("Update19"), "0");
    updateChoices().unload();
    EXPECT_EQ(AdviserTip::WeeklyService(test::catalogue(), choices), 0);
    EXPECT_FALSE(updateChoices().isTicked(19));
    AdviserTip::setWeeklyService(test::catalogue(), choices, 1);
    updateChoices().unload();  // the Options window reads the store again
    EXPECT_TRUE(updateChoices().isTicked(19));
}

// The main window's title as "&Get Free Tip" sees it.
class TitlePort : public MainWindowPort
{
public:
    RunState state;
    QString title;
    // Every caption set, in order, so a title that was shown and then replaced can still be
    // checked.
    QStringList titles;

    RunState& runState() override { return state; }
    QString caption() const override { return title; }
    void setCaption(const QString& text) override
    {
        title = text;
        titles << text;
    }
    void setStatusText(const QString&) override {}
    QString stripSymbol(int) const override { return QString(); }
    int gaugeScaleWidth() const override { return 100; }
    void drawGaugeMarker(int, int) override {}
    void hideGauge(int) override {}
};

class GetFreeTip : public AdviserBox
{
protected:
    void SetUp() override
    {
        AdviserBox::SetUp();
        QDir().mkpath(AppPath());
        Sites::Override(Site::Tip, test::LoopbackHttpServer::host(), server.port());
        port.state.OrigCaption = QStringLiteral("Tradewright 5.0");
        // The title differs from OrigCaption, so the check at the end can tell the previous title
        // from the original caption.
        port.title = QStringLiteral("Tradewright 5.0 - IBM");
        transports.setWaitLimitMs(5000);
    }
    void TearDown() override
    {
        Sites::Override(Site::Tip, QString(), 0);
        AdviserBox::TearDown();
    }

    test::LoopbackHttpServer server;
    TitlePort port;
    // Declared after port, so port exists when these are built from it; downloaders likewise needs
    // transports built first.
    Transports transports{port};
    Downloaders downloaders{test::catalogue(), transports, port};
};

TEST_F(GetFreeTip, TheTitleSetForTheDownloadGoesBackWhenItEnds)
{
    // The tip has nine characters before the name, so Cut would find it; the 3000 x's make the
    // body larger.
    const QByteArray tip = "The weekly 123456789Tradewright tip: " + QByteArray(3000, 'x') + "\r\n";
    const struct
    {
        const char* name;
        int status;
        bool written;
    } cases[] = {{"tip", 200, true}, {"404", 404, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first means its existence afterwards reflects this case alone.
        QFile::remove(AppPath() + "/Tip.Sh");
        port.titles.clear();
        server.setReply("/orvane/tip.txt", tip, c.status, "text/plain");
        frmAdviser adviser(downloaders, choices);
        adviser.cmdUpdate_Click();
        ASSERT_EQ(server.requestPaths().size(), 1);
        // Clearing the records lets the next case's single-request check count only its own
        // request.
        server.clearRecords();
        // The download showed its own title, and the one before is back.
        EXPECT_TRUE(port.titles.contains("Tradewright 5.0    Updating Tradewright Advice"))
            << port.titles.join('|').toStdString();
        EXPECT_EQ(port.title, "Tradewright 5.0 - IBM");
        // Only the 200 reply leaves a Tip.Sh behind; after the 404 none is written.
        EXPECT_EQ(QFile::exists(AppPath() + "/Tip.Sh"), c.written);
        EXPECT_TRUE(adviser.cmdUpdate->isEnabled());
        EXPECT_TRUE(adviser.lblInfo->isHidden());
    }
}

}  // namespace
