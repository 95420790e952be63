// The keyboard rules every window of the program shares: Escape and Return
// (AnswerDialogKeys) and the figure a box shows selected on entry (SelectOnEntry).
#include "platform/DialogKeys.h"
#include "platform/SelectOnEntry.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with a box, a box of several lines, the default button "Query" and
// "Cancel"; both buttons only count their presses.
template <typename Base>
struct KeyWindow
{
    KeyWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        box = new QLineEdit(&window);
        lines = new QPlainTextEdit(&window);
        query = new QPushButton(QStringLiteral("Query"), &window);
        cancel = new QPushButton(QStringLiteral("Cancel"), &window);
        for (QWidget* w : std::initializer_list<QWidget*>{box, lines, query, cancel})
            layout->addWidget(w);
        QObject::connect(query, &QPushButton::clicked, [this] { ++queries; });
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancels; });
        AnswerDialogKeys(window, cancel, query);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // The key as the user types it, in the control with the focus.
    void type(QWidget* focus, int key)
    {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key(key));
    }

    Base window;
    QLineEdit* box;
    QPlainTextEdit* lines;
    QPushButton* query;
    QPushButton* cancel;
    int queries = 0;
    int cancels = 0;
};

template <typename Base>
void escapeAndReturnFollowTheButtons()
{
    struct Case
    {
        const char* name;
        int key;
        const char* focus;  // "box", "lines", "query", "cancel"
        bool queryDisabled;
        int queries, cancels;
    };
    const Case cases[] = {
        {"Escape in a box presses Cancel", Qt::Key_Escape, "box", false, 0, 1},
        {"Escape on Query presses Cancel", Qt::Key_Escape, "query", false, 0, 1},
        {"Return in a box presses the default button", Qt::Key_Return, "box", false, 1, 0},
        {"Enter on the keypad does the same", Qt::Key_Enter, "box", false, 1, 0},
        {"Return on a focused button presses that button", Qt::Key_Return, "cancel", false, 0, 1},
        {"Return in a box of several lines stays there", Qt::Key_Return, "lines", false, 0, 0},
        {"a disabled default button is not pressed", Qt::Key_Return, "box", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyWindow<Base> w;
        EXPECT_TRUE(w.query->isDefault());
        w.query->setEnabled(!c.queryDisabled);
        const QString focus = QLatin1String(c.focus);
        QWidget* target = focus == "box"     ? static_cast<QWidget*>(w.box)
                          : focus == "lines" ? static_cast<QWidget*>(w.lines)
                          : focus == "query" ? static_cast<QWidget*>(w.query)
                                             : static_cast<QWidget*>(w.cancel);
        w.type(target, c.key);
        EXPECT_EQ(w.queries, c.queries);
        EXPECT_EQ(w.cancels, c.cancels);
    }
}

TEST(DialogKeys, EscapeAndReturnInAPlainWindow)
{
    escapeAndReturnFollowTheButtons<QWidget>();
}

TEST(DialogKeys, EscapeAndReturnInADialog)
{
    // A dialog would hide itself on Escape; here Escape is its Cancel button.
    escapeAndReturnFollowTheButtons<QDialog>();
}

TEST(DialogKeys, AKeyDuringTheWorkIsDropped)
{
    KeyWindow<QWidget> w;
    // Cancel's work lets events through (a roll): an Escape arriving then is dropped.
    QObject::connect(w.cancel, &QPushButton::clicked, [&w] {
        if (w.cancels == 1)
            w.type(w.box, Qt::Key_Escape);
    });
    w.type(w.box, Qt::Key_Escape);
    EXPECT_EQ(w.cancels, 1);
    w.type(w.box, Qt::Key_Escape);
    EXPECT_EQ(w.cancels, 2);
}

// A control that takes every key it is sent (as the grids do) does not keep Escape
// and Return from the window.
TEST(DialogKeys, AControlTakingEveryKeyDoesNotSwallowThem)
{
    class Greedy : public QWidget
    {
    public:
        explicit Greedy(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
        int keys = 0;

    protected:
        void keyPressEvent(QKeyEvent*) override { ++keys; }
    };
    KeyWindow<QDialog> w;
    auto* grid = new Greedy(&w.window);
    w.window.layout()->addWidget(grid);
    grid->show();
    w.type(grid, Qt::Key_Return);
    w.type(grid, Qt::Key_Escape);
    w.type(grid, Qt::Key_Down);
    EXPECT_EQ(w.queries, 1);
    EXPECT_EQ(w.cancels, 1);
    EXPECT_EQ(grid->keys, 1);  // the keys of its own still come
}

TEST(DialogKeys, AWindowWhoseCloseIsNoButton)
{
    // The Close of a window can be a label used as a button.
    QWidget window;
    auto* box = new QLineEdit(&window);
    int closes = 0;
    AnswerDialogKeys(window, [&closes] { ++closes; });
    window.show();
    QApplication::setActiveWindow(&window);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    QTest::keyClick(box, Qt::Key_Return);  // no default button: nothing
    EXPECT_EQ(closes, 1);
}

// The alert price box opens holding "0": whatever way the user enters it, the first
// key replaces the figure. Text the user typed is left alone, until the program puts a
// figure there again.
TEST(SelectOnEntry, AFigureTheProgramPutThereIsReplacedByTheFirstKey)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    auto* box = new QLineEdit(QStringLiteral("0"), &window);
    layout->addWidget(other);
    layout->addWidget(box);
    SelectOnEntry(box);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto enterBy = [&](const char* how) {
        other->setFocus();
        QCoreApplication::processEvents();
        if (QLatin1String(how) == "click")
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 4, box->height() / 2));
        else if (QLatin1String(how) == "tab")
            QTest::keyClick(other, Qt::Key_Tab);
        else
            box->setFocus();  // the window opens with the focus in the box
        QCoreApplication::processEvents();
        EXPECT_TRUE(box->hasFocus()) << how;
    };
    for (const char* how : {"click", "tab", "focus"}) {
        SCOPED_TRACE(how);
        box->setText(QStringLiteral("0"));
        enterBy(how);
        QTest::keyClicks(box, QStringLiteral("1.2"));
        EXPECT_EQ(box->text(), QStringLiteral("1.2"));

        // Typed text keeps the caret where the click puts it.
        enterBy("click");
        EXPECT_FALSE(box->hasSelectedText());
    }

    // A drag of the user's own keeps its selection.
    box->setText(QStringLiteral("12.5"));
    box->setCursorPosition(2);
    const QPoint from(1, box->height() / 2);
    const QPoint to(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(),
                    box->height() / 2);  // between "12" and ".5"
    other->setFocus();
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent drag(QEvent::MouseMove, to, box->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &drag);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->selectedText(), QStringLiteral("12"));
}

}  // namespace
