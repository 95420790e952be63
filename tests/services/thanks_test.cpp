// The feedback questionnaire: the queued text, when it is queued, the box that
// decides later starts, and the Close sequence (button and window frame).
#include "IsolatedStore.h"

#include "core/MailTexts.h"
#include "core/Settings.h"
#include "core/WindowEffects.h"
#include "core/frmSplashInfo.h"
#include "platform/RegistryStore.h"
#include "services/Thanks.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Portfolio.h"
#include "stockdata/Stocks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

namespace {

using test::save;
using test::setting;
using test::settle;

class ThanksTest : public IsolatedStore
{
protected:
    void SetUp() override
    {
        IsolatedStore::SetUp();
        // Settings are saved under the product key, so it is created here and each test starts
        // with it in place.
        RegistryStore::createKey(QString::fromLatin1(Settings::ProductKey));
        // QueuedTextFromTheWindow expects this version to appear as "Tradewright 5.4" in the
        // header of the text the window builds.
        SplashInfo::SetProgramVersion(QStringLiteral("5.4.0"));
        // A fixed clock makes the Date line the window writes equal to today().
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(10, 0)));
        ResetProgramState();
        // QMessage() is the in-memory queued text that the tests compare with the stored
        // Q_Message; clearing it keeps one test's text out of the next.
        QMessage().clear();
        // Counts each mainWindowWanted signal, and the Close test expects exactly one per close.
        // The connection is kept so TearDown can undo it.
        m_opener = QObject::connect(&Thanks::events(), &ThanksEvents::mainWindowWanted, [this] { ++m_mainShown; });
    }
    void TearDown() override
    {
        // Disconnecting before the windows are deleted keeps a signal raised during teardown from
        // reaching this fixture's counter.
        QObject::disconnect(m_opener);
        // Deletes every top-level window a test left open, then settles before the program state
        // and the store are reset.
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
        settle();
        ResetProgramState();
        IsolatedStore::TearDown();
    }

    // The fixed date in the system locale's short format, which the window is expected to put on
    // the Date line.
    static QString today() { return QLocale::system().toString(QDate(2024, 3, 7), QLocale::ShortFormat); }

    // Main-window requests seen since the test last reset it.
    int m_mainShown = 0;
    QMetaObject::Connection m_opener;
};

}  // namespace

// Each label is padded with dots to 16 characters and followed by a space: "Date" plus 12 dots,
// "Group age" plus 7. The line break inside the comments comes out as CRLF.
TEST_F(ThanksTest, FeedbackTextLayout)
{
    // The fields go in order: group, gender, country, zip, purchase, heard, comments. The expected
    // text lists them in that same order.
    ThanksFeedback::Answers a{
        "25-33", "Female", "Norway", "0150", "Yes", "A friend recommends me", "Nice.\r\nMore charts please"};
    // The email, date text and product name are passed in, so the layout is checked apart from the
    // clock and the settings.
    const QString text = ThanksFeedback::BuildText(a, "me@home.test", "3/7/24", "Orvane Tradewright 5.4");
    const QString expected = QStringLiteral("    Tradewright Orvane Tradewright 5.4 First Time User Feedback\r\n"
                                            "    ________________________________________\r\n"
                                            "\r\n"
                                            "Date............ 3/7/24\r\n"
                                            "From............ me@home.test\r\n"
                                            "Group age....... 25-33\r\n"
                                            "Gender.......... Female\r\n"
                                            "Country......... Norway\r\n"
                                            "Zip............. 0150\r\n"
                                            "Parchase........ Yes\r\n"
                                            "Heard........... A friend recommends me\r\n"
                                            "____________________________________________________\r\n"
                                            "Comments: Nice.\r\nMore charts please\r\n"
                                            "____________________________________________________");
    EXPECT_EQ(text, expected);
}

// Gender alone is enough to queue. Group, zip, purchase and heard together are not enough, even
// with a server stored. A server of one letter is treated as unset and is asked for.
TEST_F(ThanksTest, WhenTheAnswersAreQueued)
{
    const struct
    {
        const char* name;
        ThanksFeedback::Answers answers;
        const char* storedServer;  // nullptr: not stored
        const char* typedServer;   // the input box's answer; nullptr: no box expected
        // Whether SendData returns true and the text is written to Q_Message.
        bool queued;
    } cases[] = {
        {"only group, purchase, heard and zip",
         {"16-24", "", "", "1000", "No", "I forced to use it.", ""},
         "smtp.test",
         nullptr,
         false},
        {"gender alone, server stored", {"", "Male", "", "", "", "", ""}, "smtp.test", nullptr, true},
        {"comments alone, no server, none given", {"", "", "", "", "", "", "hi"}, nullptr, "", false},
        {"one-letter server counts as missing", {"", "", "Chad", "", "", "", ""}, "x", "smtp.typed.test", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the dialogs recorded and the answers scripted by the previous case.
        test::dialogs().reset();
        // A case that does not queue must leave this seeded text in place (checked on the else
        // branch).
        save(Settings::Q_Message, QStringLiteral("older text"));
        // A nullptr case stores a null string, so no usable server is on record.
        save(Settings::EmailServer, c.storedServer ? QString::fromLatin1(c.storedServer) : QString());
        if (c.typedServer)
            test::dialogs().inputAnswers.enqueue(QString::fromLatin1(c.typedServer));

        EXPECT_EQ(ThanksFeedback::SendData(c.answers), c.queued);

        // The Mail Server box appears exactly when a typed answer is scripted, that is, when no
        // usable server is stored.
        const int boxes = static_cast<int>(test::dialogs().shown.size());
        EXPECT_EQ(boxes, c.typedServer ? 1 : 0);
        if (boxes == 1) {
            EXPECT_EQ(test::dialogs().shown[0].title, "Mail Server");
            EXPECT_TRUE(
                test::dialogs().shown[0].prompt.startsWith("Please enter your mail server address.\r\nEx.: \""));
        }
        // On queueing, the stored setting and the in-memory text are the same string, and it ends
        // with the 52-underscore rule.
        if (c.queued) {
            EXPECT_EQ(setting(Settings::Q_Message), QMessage());
            EXPECT_TRUE(QMessage().endsWith(QString(52, QLatin1Char('_'))));
            // A server typed into the box is written back to the settings.
            if (c.typedServer) {
                EXPECT_EQ(setting(Settings::EmailServer), QString::fromLatin1(c.typedServer));
            }
        } else {
            EXPECT_EQ(setting(Settings::Q_Message), "older text");
        }
    }
}

TEST_F(ThanksTest, CommentsInLettersTheCodePageLacksSurviveTheQueue)
{
    // The settings store holds Windows-1252 text: a comment beyond it is queued in a
    // form the store keeps whole, and read back as typed; one within it as it stands.
    save(Settings::EmailServer, QStringLiteral("smtp.test"));
    const struct
    {
        const char* name;
        QString comments;
        bool asItStands;
    } cases[] = {
        {"Windows-1252 letters", QStringLiteral("Gr\u00fc\u00dfe, 5 \u20ac"), true},
        {"a check mark and CJK", QStringLiteral("Gr\u00fc\u00dfe \u2713 \u682a\u4fa1 \U0001F4C8"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gender is set so the answers count as enough to queue; only the comments change between
        // cases.
        ASSERT_TRUE(ThanksFeedback::SendData({"", "Female", "", "", "", "", c.comments}));
        // In memory, the comment is always kept exactly as typed.
        EXPECT_TRUE(QMessage().contains(QStringLiteral("Comments: ") + c.comments));
        // Only text within Windows-1252 is stored unchanged. Beyond it, the stored form differs
        // from the queued text.
        EXPECT_EQ(setting(Settings::Q_Message) == QMessage(), c.asItStands);
        // FromSetting turns either stored form back into the queued text.
        EXPECT_EQ(MailTexts::FromSetting(setting(Settings::Q_Message)), QMessage());
    }
}

TEST_F(ThanksTest, QueuedTextFromTheWindow)
{
    save(Settings::EmailServer, QStringLiteral("smtp.test"));
    Thanks* w = Thanks::ShowThanks();
    w->cboGroup->setCurrentText("43-51");
    w->cboGender->setCurrentIndex(0);
    w->cboCountry->setCurrentIndex(w->cboCountry->findText("Cote D'Ivoire"));
    w->txtZip->setText("12345");
    w->cboWhere->setCurrentIndex(9);
    // The typed "\n" comes out as "\r\n" after "Comments: ".
    w->txtComments->setPlainText("line one\nline two");
    ASSERT_TRUE(w->SendData());

    // Email unset: the From line ends after its label.
    const QString expected = QStringLiteral("    Tradewright Orvane Tradewright 5.4 First Time User Feedback\r\n"
                                            "    ________________________________________\r\n\r\n"
                                            "Date............ ") +
                             today() +
                             QStringLiteral("\r\n"
                                            "From............ \r\n"
                                            "Group age....... 43-51\r\n"
                                            "Gender.......... Male\r\n"
                                            "Country......... Cote D'Ivoire\r\n"
                                            "Zip............. 12345\r\n"
                                            "Parchase........ \r\n"
                                            "Heard........... I forced to use it.\r\n"
                                            "____________________________________________________\r\n"
                                            "Comments: line one\r\nline two\r\n"
                                            "____________________________________________________");
    EXPECT_EQ(setting(Settings::Q_Message), expected);
    EXPECT_EQ(QMessage(), expected);
}

// Loading fills the five lists with nothing selected and ticks the box unless "0" is stored.
TEST_F(ThanksTest, LoadFillsTheListsAndTheDontShowBox)
{
    const struct
    {
        const char* stored;  // nullptr: unset
        bool ticked;
        const char* afterLoad;
    } cases[] = {
        {nullptr, true, "1"},  // unset: ticked, and the tick is stored at once
        {"0", false, "0"},
        {"1", true, "1"},
        {"abc", true, "1"},  // not a number: as unset, the load goes on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "unset");
        // Each case gets its own ini file, so the "1" written by one load is not read by the next
        // case.
        RegistryStore::setFilePath(m_dir.path() + QStringLiteral("/config/%1.ini").arg(c.stored ? c.stored : "unset"));
        // The fresh file needs the product key again before anything is saved under it.
        RegistryStore::createKey(QString::fromLatin1(Settings::ProductKey));
        if (c.stored)
            save(Settings::Thanks, QString::fromLatin1(c.stored));
        Thanks* w = Thanks::ShowThanks();
        EXPECT_EQ(w->chkPrompt->isChecked(), c.ticked);
        // Unset and non-numeric values are rewritten as "1" during the load itself.
        EXPECT_EQ(setting(Settings::Thanks), QString::fromLatin1(c.afterLoad));
        EXPECT_EQ(w->chkPrompt->text(), "Don't Show this massage anymore.");

        // Expected item counts: group 6, gender 2, purchase 2, country 226, where-heard 10.
        const std::pair<QComboBox*, int> lists[] = {
            {w->cboGroup, 6}, {w->cboGender, 2}, {w->cboPar, 2}, {w->cboCountry, 226}, {w->cboWhere, 10}};
        for (const auto& [box, count] : lists) {
            EXPECT_EQ(box->count(), count) << box->objectName().toStdString();
            EXPECT_EQ(box->currentIndex(), -1) << box->objectName().toStdString();
        }
        EXPECT_EQ(w->cboCountry->itemText(0), "Afghanistan");
        EXPECT_EQ(w->cboCountry->itemText(225), "Zimbabwe");
        EXPECT_EQ(w->cboWhere->itemText(8), "I'm long time Tradewright user");

        // Unticking writes "0" at once.
        w->chkPrompt->setChecked(false);
        EXPECT_EQ(setting(Settings::Thanks), "0");
        // The window is deleted before the next case switches to another file.
        delete w;
        settle();
    }
}

// Both ways of closing queue the answers, reload portfolio and stocks from disk, ask once for the
// main window and leave no window behind.
TEST_F(ThanksTest, CloseQueuesLoadsAndShowsTheMainWindow)
{
    // A portfolio and a set on disk, which Close reads.
    Transactions()[3].Symbol = "ibm";
    Transactions()[3].Action = "Buy";
    Transactions()[3].Shares = 10;
    ASSERT_TRUE(SavePortfolio());
    Stocks()[0].Symbol = "msft";
    ASSERT_TRUE(SaveStocks());
    // Clears memory, so any transaction or stock seen after the close must have been loaded from
    // disk.
    ResetProgramState();

    for (const bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame ? "window frame" : "Close button");
        ResetProgramState();
        m_mainShown = 0;
        save(Settings::EmailServer, QStringLiteral("smtp.test"));
        // Emptied so that the Gender check below can only pass on text queued by this close.
        save(Settings::Q_Message, QString());
        Thanks* w = Thanks::ShowThanks();
        // Index 1 is "Female". Gender alone is enough for the close to queue the text.
        w->cboGender->setCurrentIndex(1);
        if (byFrame)
            w->close();
        else
            w->cmdclose_Click();
        settle();

        EXPECT_EQ(m_mainShown, 1);
        // After the close, instance() gives nullptr and no top-level widget remains.
        EXPECT_EQ(Thanks::instance(), nullptr);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
        EXPECT_TRUE(setting(Settings::Q_Message).contains("Gender.......... Female\r\n"));
        // One transaction, at index 3, and one stock: the ones saved before the loop, read back by
        // the close.
        EXPECT_EQ(TransCount(), 1);
        EXPECT_EQ(Transactions()[3].Symbol, "ibm");
        EXPECT_EQ(StockCount(), 1);
        EXPECT_EQ(Stocks()[0].Symbol, "msft");
    }
}
