#include "platform/DialogKeys.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace {

// The window's two shortcuts. A shortcut of the window goes before the key reaches
// the control with the focus, unless that control claims the key for itself (a box of
// several lines claims Return, an open list or completion Escape): a grid or a list
// that takes every key it is sent cannot swallow them.
class DialogKeys final : public QObject
{
public:
    DialogKeys(QWidget& window, std::function<void()> close, QPushButton* defaultButton)
        : QObject(&window), m_window(&window), m_close(std::move(close)), m_default(defaultButton)
    {
        if (m_close)
            shortcut({QKeySequence(Qt::Key_Escape)}, [this] { m_close(); });
        if (defaultButton) {
            defaultButton->setDefault(true);
            shortcut({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, [this] {
                if (QPushButton* button = buttonForReturn())
                    button->click();
            });
        }
    }

private:
    void shortcut(const QList<QKeySequence>& keys, std::function<void()> work)
    {
        auto* s = new QShortcut(m_window);
        s->setKeys(keys);
        s->setContext(Qt::WindowShortcut);
        s->setAutoRepeat(false);  // a held key presses once
        connect(s, &QShortcut::activated, this, [this, work = std::move(work)] {
            // A key that comes while the work still runs (the roll lets events
            // through) is dropped.
            if (m_running)
                return;
            QPointer<DialogKeys> alive(this);
            m_running = true;
            work();
            if (alive)
                m_running = false;
        });
    }

    // The focused push button, else the default one; none that is hidden or disabled.
    QPushButton* buttonForReturn() const
    {
        const auto usable = [](const QPushButton* b) { return b && b->isVisible() && b->isEnabled(); };
        auto* focused = qobject_cast<QPushButton*>(m_window->focusWidget());
        if (usable(focused))
            return focused;
        return usable(m_default) ? m_default.data() : nullptr;
    }

    QWidget* m_window;
    std::function<void()> m_close;
    QPointer<QPushButton> m_default;
    bool m_running = false;
};

}  // namespace

void AnswerDialogKeys(QWidget& window, QAbstractButton* closeButton, QPushButton* defaultButton)
{
    QPointer<QAbstractButton> button(closeButton);
    new DialogKeys(
        window,
        [button] {
            if (button)
                button->click();  // a disabled button does nothing
        },
        defaultButton);
}

void AnswerDialogKeys(QWidget& window, std::function<void()> close, QPushButton* defaultButton)
{
    new DialogKeys(window, std::move(close), defaultButton);
}
