// Escape and Return in every window that has a Cancel or Close button, opened as the
// user opens it: Escape does what that button does, Return presses the default
// button (Query where there is one, Close in the first run's setting window).
#include "ShellFixture.h"

#include "IsolatedStore.h"
#include "RecordingSpeech.h"

#include "core/NetSetting.h"
#include "core/WindowEffects.h"
#include "platform/FlexGridView.h"
#include "services/News.h"
#include "services/Thanks.h"
#include "shell/MainWindowPorts.h"
#include "stockdata/EditorWindows.h"
#include "stockdata/PurchasePicker.h"
#include "stockdata/TransactionForm.h"
#include "weblinks/WebLinkWindows.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

// What a key did, in the words of the table below: "closed" or "open", then what
// else happened ("query": an address handed to the browser; "main window": the
// questionnaire asked for it; "questionnaire": the setting window handed the start on;
// "stored": the window stored what it holds; "options": the Options window came back).
class EveryWindowKeys : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        test::speech().reset();
        setRollStepDelay(0);
        NetSetting::SetInitDelay(0);
        writeSet(0, {QStringLiteral("IBM"), QStringLiteral("MSFT")});
        loaded();
        CurrentSymbol() = QStringLiteral("IBM");
        CurrentIndex() = 0;
        QObject::connect(&Thanks::events(), &ThanksEvents::mainWindowWanted, form.get(),
                         [this] { facts << "main window"; });
    }

    static QWidget* shown(const char* objectName)
    {
        QWidget* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String(objectName))
                found = w;
        return found;
    }

    // The key as the user types it in the window: in its grid when it shows one (the
    // user has clicked a row), else in its first box, else in the control with the
    // focus.
    static void press(QWidget* window, int key)
    {
        QApplication::setActiveWindow(window);
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QList<QWidget*> candidates;
        for (FlexGridView* grid : window->findChildren<FlexGridView*>())
            candidates << grid;
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            candidates << box;
        for (QWidget* w : candidates) {
            if (w->isVisible() && w->isEnabled()) {
                w->setFocus();
                target = w;
                break;
            }
        }
        QTest::keyClick(target, Qt::Key(key));
        QCoreApplication::processEvents();
    }

    // Opens a modeless window, presses the key, and says what came of it.
    QString effect(const std::function<QWidget*()>& open, int key)
    {
        facts.clear();
        checks.clear();
        test::shell().reset();
        QPointer<QWidget> window = open();
        if (!window)
            return QStringLiteral("not shown");
        press(window, key);
        return said(window && window->isVisible());
    }

    // The same for a window that runs modal.
    QString modalEffect(const std::function<void()>& open, int key)
    {
        facts.clear();
        checks.clear();
        test::shell().reset();
        bool stillOpen = false;
        bool seen = false;
        answerModal([&](QWidget* w) {
            seen = true;
            QPointer<QWidget> window(w);
            press(w, key);
            stillOpen = window && window->isVisible();
        });
        open();
        return seen ? said(stillOpen) : QStringLiteral("not shown");
    }

    QString said(bool open)
    {
        QStringList words{open ? QStringLiteral("open") : QStringLiteral("closed")};
        if (!test::shell().opened.isEmpty())
            words << QStringLiteral("query");
        for (const auto& check : checks)
            check();
        words << facts;
        return words.join(QStringLiteral(", "));
    }

    QStringList facts;
    std::vector<std::function<void()>> checks;  // what a row looks at once the key is done
};

TEST_F(EveryWindowKeys, EscapeDoesWhatCancelOrCloseDoesAndReturnPressesTheDefault)
{
    frmMain& f = *form;
    const auto webWindow = [&f](void (WebLinkWindows::*show)(), const char* name) {
        return [&f, show, name] {
            (f.webLinkWindows().*show)();
            return shown(name);
        };
    };
    const std::map<QString, std::function<QWidget*()>> modeless{
        {"Chart Explorer", webWindow(&WebLinkWindows::showChartExplorer, "BigChart")},
        {"Technical Graph Explorer", webWindow(&WebLinkWindows::showTechnicalGraphs, "TechGraph")},
        {"News Headlines",
         [&f] {
             f.webLinkWindows().showHeadlineQuery(QStringLiteral("IBM"));
             return shown("Reuters");
         }},
        {"Tradewright Screen",
         [&f] {
             f.Picture1_Click(5);
             return shown("Scr");
         }},
        {"Relax",
         [&f] {
             f.mnuHelp_Click(7);
             return shown("GRP");
         }},
        {"Thank You", [] { return static_cast<QWidget*>(Thanks::ShowThanks()); }},
        {"Deruvu Reader",
         [&f] {
             f.Picture1_Click(2);
             News::Instance().lblNav_Click(1);  // the articles of a group
             return static_cast<QWidget*>(&News::Instance());
         }},
        {"Upgrade",
         [this, &f] {
             // Its Close link brings the Options window back (modal): noted and closed.
             answerModal([this](QWidget* w) {
                 if (w->objectName() == QLatin1String("Options"))
                     facts << "options";
             });
             f.ports().showUpgradeWindow();
             return shown("frmUpgrade");
         }},
        {"Tradewright Setting",
         [this] {
             auto* net = new NetSetting([this] { facts << "questionnaire"; });
             net->show();
             // Close stores the dial-up choice whatever the boxes hold.
             checks.push_back([this] {
                 if (!setting("Prompt").isEmpty())
                     facts << "stored";
             });
             return static_cast<QWidget*>(net);
         }},
        {"Stock detail card",
         [this, &f] {
             f.img_DblClick(0);
             QWidget* card = shown("Properties");
             if (auto* low = card ? card->findChild<QLineEdit*>(QStringLiteral("txtTarget(0)")) : nullptr) {
                 low->setFocus();
                 QCoreApplication::processEvents();
                 QTest::keyClicks(low, QStringLiteral("12.5"));  // over the "0" it opens with
             }
             checks.push_back([this] {
                 if (Stocks()[0].TargetLow == 12.5f)
                     facts << "stored";
             });
             return card;
         }},
        {"Stock sets",
         [&f] {
             f.Picture1_Click(4);
             return shown("StkSet");
         }},
        {"Speech",
         [&f] {
             f.Speak(1);
             return shown("frmSpeech");
         }},
    };
    const std::map<QString, std::function<void()>> modal{
        {"Adviser", [&f] { f.Panel1_Click(3); }},
        {"Mail", [&f] { f.mnuEmail_Click(0); }},
        {"Support request", [&f] { f.mnuEmail_Click(5); }},
        {"Transaction",
         [&f] {
             TransactionForm form;
             f.editorWindows().showTransaction(form);
         }},
        {"Purchase picker",
         [&f] {
             PurchasePicker picker;
             f.editorWindows().showPicker(picker);
         }},
    };

    struct Row
    {
        const char* window;
        int key;
        const char* effect;
    };
    const Row rows[] = {
        {"Chart Explorer", Qt::Key_Escape, "closed"},
        {"Chart Explorer", Qt::Key_Return, "closed, query"},
        {"Technical Graph Explorer", Qt::Key_Escape, "closed"},
        {"Technical Graph Explorer", Qt::Key_Return, "closed, query"},
        {"News Headlines", Qt::Key_Escape, "closed"},
        {"News Headlines", Qt::Key_Return, "closed, query"},
        {"Tradewright Screen", Qt::Key_Escape, "closed"},
        {"Tradewright Screen", Qt::Key_Return, "open, query"},  // its Query leaves it open
        {"Relax", Qt::Key_Escape, "closed"},
        {"Thank You", Qt::Key_Escape, "closed, main window"},
        {"Thank You", Qt::Key_Return, "closed, main window"},
        {"Deruvu Reader", Qt::Key_Escape, "closed"},
        {"Upgrade", Qt::Key_Escape, "closed, options"},
        {"Tradewright Setting", Qt::Key_Escape, "closed, questionnaire, stored"},
        {"Tradewright Setting", Qt::Key_Return, "closed, questionnaire, stored"},
        {"Stock detail card", Qt::Key_Escape, "closed"},
        {"Stock detail card", Qt::Key_Return, "closed, stored"},
        {"Stock sets", Qt::Key_Escape, "closed"},
        {"Stock sets", Qt::Key_Return, "closed"},
        {"Speech", Qt::Key_Escape, "closed"},
        {"Adviser", Qt::Key_Escape, "closed"},
        {"Mail", Qt::Key_Escape, "closed"},
        {"Mail", Qt::Key_Return, "open"},  // no default button: a mail goes only by Send
        {"Support request", Qt::Key_Escape, "closed"},
        {"Transaction", Qt::Key_Escape, "closed"},
        {"Purchase picker", Qt::Key_Escape, "closed"},
    };
    for (const Row& row : rows) {
        const QString window = QLatin1String(row.window);
        SCOPED_TRACE(row.window + std::string(row.key == Qt::Key_Escape ? " Escape" : " Return"));
        Settings::SaveSetting(QStringLiteral("Prompt"), QString());
        Stocks()[0].TargetLow = 0;
        const QString got =
            modeless.count(window) ? effect(modeless.at(window), row.key) : modalEffect(modal.at(window), row.key);
        EXPECT_EQ(got, QLatin1String(row.effect));
        test::settle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != form.get() && w->isVisible())
                w->close();
        test::settle();
    }
}

}  // namespace
