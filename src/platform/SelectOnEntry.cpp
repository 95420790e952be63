#include "platform/SelectOnEntry.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

class EntrySelection final : public QObject
{
public:
    explicit EntrySelection(QLineEdit* box) : QObject(box), m_box(box)
    {
        // What the user typed last; text that differs from it was put there by the
        // program. (The program's fills may block the box's signals, so they are not
        // watched themselves.)
        connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_typed = text;
            ++m_entry;  // a selection still to come is not made over what is typed
        });
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::PopupFocusReason || !programFilled())
                break;
            if (reason == Qt::MouseFocusReason) {
                // The click that gave the focus puts the caret where it was made;
                // the selection follows its release.
                m_clicked = true;
            } else {
                // After the box's own focus handling, unless the user typed or left
                // the box meanwhile.
                const int entry = ++m_entry;
                QTimer::singleShot(0, this, [this, entry] {
                    if (entry == m_entry && m_box->hasFocus() && programFilled())
                        m_box->selectAll();
                });
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            if (m_clicked) {
                m_clicked = false;
                if (!m_box->hasSelectedText() && programFilled())
                    m_box->selectAll();
            }
            break;
        case QEvent::FocusOut:
            m_clicked = false;
            ++m_entry;
            break;
        default: break;
        }
        return false;
    }

private:
    bool programFilled() const { return !m_box->text().isEmpty() && m_box->text() != m_typed; }

    QLineEdit* m_box;
    QString m_typed;
    bool m_clicked = false;
    int m_entry = 0;  // counts entries, exits and typing
};

}  // namespace

void SelectOnEntry(QLineEdit* box)
{
    if (box)
        new EntrySelection(box);
}
