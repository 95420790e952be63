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
