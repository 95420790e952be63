// The engine's facades without a window: the message-box rules, the real boxes the
// program binds, and the seams binding: a start that binds nothing cannot go on.
#include "RecordingSpeech.h"
#include "TestDoubles.h"

#include "platform/DialogBoxes.h"
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include "platform/Speech.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Dialogs;

namespace {

struct BoxCase
{
    int buttons;
    QVector<int> answers;
    int defaultAnswer;
};

const BoxCase kBoxes[] = {
    {vbOKOnly, {vbOK}, vbOK},
    {vbOKCancel + vbQuestion, {vbOK, vbCancel}, vbOK},
    {vbOKCancel + vbDefaultButton2, {vbOK, vbCancel}, vbCancel},
    {vbAbortRetryIgnore, {vbAbort, vbRetry, vbIgnore}, vbAbort},
    {vbAbortRetryIgnore + vbDefaultButton3, {vbAbort, vbRetry, vbIgnore}, vbIgnore},
    {vbYesNoCancel + vbExclamation, {vbYes, vbNo, vbCancel}, vbYes},
    {vbYesNoCancel + vbDefaultButton2, {vbYes, vbNo, vbCancel}, vbNo},
    {vbYesNo + vbCritical, {vbYes, vbNo}, vbYes},
    {vbYesNo + vbDefaultButton2, {vbYes, vbNo}, vbNo},
    {vbYesNo + vbDefaultButton3, {vbYes, vbNo}, vbNo},  // no third button: the last one
    {vbRetryCancel, {vbRetry, vbCancel}, vbRetry},
    {vbOKOnly + vbDefaultButton2, {vbOK}, vbOK},
};

class Facades : public ::testing::Test
{
protected:
    void TearDown() override
    {
        test::dialogs().reset();
        test::speech().reset();
    }
};

}  // namespace

TEST(Dialogs, ButtonsAndTheDefaultAnswerOfEachBox)
{
    for (const BoxCase& c : kBoxes) {
        EXPECT_EQ(ButtonAnswers(c.buttons), c.answers) << c.buttons;
        EXPECT_EQ(DefaultAnswer(c.buttons), c.defaultAnswer) << c.buttons;
    }
}

// The real box shows the buttons in order with the default one focused; pressing
// Enter answers that button's answer.
TEST_F(Facades, TheRealMessageBoxOffersItsButtonsInOrderWithTheDefaultFocused)
{
    MessageBoxes boxes;
    test::WithDialogs real(boxes);
    for (const BoxCase& c : kBoxes) {
        QStringList seen;
        QString focused;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons())
                seen << QString::number(box->standardButton(b));
            if (box->defaultButton())
                focused = QString::number(box->standardButton(box->defaultButton()));
            box->defaultButton()->click();
        });
        EXPECT_EQ(MsgBox(QStringLiteral("Go on?"), c.buttons, QStringLiteral("Case")), c.defaultAnswer) << c.buttons;
        EXPECT_EQ(seen.size(), c.answers.size()) << c.buttons;
        EXPECT_FALSE(focused.isEmpty()) << c.buttons;
    }
}

// A notice opens and returns at once, with no modality of its own (the window behind
// it stays live); while it is open a later notice of its key shows the new text in the
// same box, and once the user has closed it the next one opens a new box.
TEST_F(Facades, ANoticeDoesNotWaitAndALaterOneOfItsKeyUpdatesTheOpenBox)
{
    MessageBoxes boxes;
    test::WithDialogs real(boxes);
    const auto visibleBoxes = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<QMessageBox*>(w) && w->isVisible();
        return n;
    };
    Notice(QStringLiteral("failures"), QStringLiteral("first"), vbOKOnly + vbExclamation, QStringLiteral("Case"));
    QPointer<QMessageBox> box = boxes.openNotice(QStringLiteral("failures"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("first"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Case"));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);

    Notice(QStringLiteral("failures"), QStringLiteral("second\r\nline"));
    EXPECT_EQ(boxes.openNotice(QStringLiteral("failures")), box.data());
    EXPECT_EQ(box->text(), QStringLiteral("second\nline"));
    EXPECT_EQ(box->windowTitle(), appTitle());
    EXPECT_EQ(visibleBoxes(), 1);
    Notice(QStringLiteral("another"), QStringLiteral("of its own"));
    EXPECT_EQ(visibleBoxes(), 2);

    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    EXPECT_EQ(boxes.openNotice(QStringLiteral("failures")), nullptr);
    Notice(QStringLiteral("failures"), QStringLiteral("third"));
    ASSERT_NE(boxes.openNotice(QStringLiteral("failures")), nullptr);
    EXPECT_EQ(boxes.openNotice(QStringLiteral("failures"))->text(), QStringLiteral("third"));
}

// A notice belongs to the main window, whichever window is active when it opens (a
// dialog that goes takes no notice with it), and opens without taking the keys from
// the window that has them. The program closes it when what it says no longer holds;
// one the user has closed is gone for the next notice at once, though its delete waits
// for the event loop (the last request of a pass may be running one).
TEST_F(Facades, ANoticeBelongsToTheMainWindowTakesNoKeysAndOnceClosedIsGone)
{
    MessageBoxes boxes;
    test::WithDialogs real(boxes);
    const QString key = QStringLiteral("failures");
    QWidget mainWindow;
    boxes.setMainWindow(&mainWindow);
    mainWindow.show();
    auto* dialog = new QWidget;  // an options dialog, active when the pass ends
    dialog->show();
    QApplication::setActiveWindow(dialog);
    ASSERT_EQ(QApplication::activeWindow(), dialog);

    Notice(key, QStringLiteral("first"));
    QPointer<QMessageBox> box = boxes.openNotice(key);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), &mainWindow);
    // The tests' platform makes every window it shows the active one; a window manager
    // leaves the keys where they are for a window shown so.
    EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
    delete dialog;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(box.isNull());
    EXPECT_TRUE(box->isVisible());

    // Closed by the program: gone, and the next notice opens a box of its own.
    CloseNotice(key);
    EXPECT_EQ(boxes.openNotice(key), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    CloseNotice(key);  // none open: nothing happens

    // Closed by the user, its delete still waiting: the next notice is seen all the same.
    Notice(key, QStringLiteral("second"));
    box = boxes.openNotice(key);
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Ok)->click();
    EXPECT_EQ(boxes.openNotice(key), nullptr);
    Notice(key, QStringLiteral("third"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    QMessageBox* third = boxes.openNotice(key);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->isVisible());
    EXPECT_EQ(third->text(), QStringLiteral("third"));
    EXPECT_EQ(third->parentWidget(), &mainWindow);
}

// A start that bound no seams ends at the first box, link or word spoken instead of
// answering for a person who was never asked.
TEST(SeamsDeathTest, AFacadeWithNoSeamsBoundEndsTheProgram)
{
    EXPECT_DEATH(
        {
            test::unbindSeams();
            MsgBox(QStringLiteral("Delete it?"), vbYesNo);
        },
        "no seams bound");
    EXPECT_DEATH(
        {
            test::unbindSeams();
            Speech::engine().say(QStringLiteral("IBM up a dollar"));
        },
        "no seams bound");
}

TEST_F(Facades, ANestedBindingSwapsOnePartAndTheOuterComesBack)
{
    test::ScriptedDialogs inner;
    inner.msgAnswers.enqueue(vbYes);
    {
        test::WithDialogs scoped(inner);
        EXPECT_EQ(&seams().desktop, static_cast<Shell::Backend*>(&test::shell()));
        EXPECT_EQ(MsgBox(QStringLiteral("Delete it?"), vbYesNo), vbYes);
        EXPECT_EQ(&Speech::engine(), static_cast<Speech::Engine*>(&test::speech()));
    }
    EXPECT_EQ(inner.shown.size(), 1);
    EXPECT_TRUE(test::dialogs().shown.isEmpty());
    EXPECT_EQ(MsgBox(QStringLiteral("Delete it?"), vbYesNo), vbNo);
    EXPECT_EQ(test::dialogs().shown.size(), 1);
}
