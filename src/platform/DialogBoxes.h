#pragma once

#include "platform/Dialogs.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QMessageBox;

namespace Dialogs {

// The real boxes: QMessageBox, QInputDialog and QFileDialog, owned by the active
// window. The program's start makes one and binds it in its seams (app/Program).
// A notice is a QMessageBox shown without a modality of its own (the window behind it
// stays live) and without taking the keys from the window that has them (F4 and Esc
// stay the main window's), owned by the main window once it is given (else by the
// active window), and deleted when it is closed: a notice closed by its button, Esc or
// its frame is gone for the next Notice at once, though its delete waits for the event
// loop. The boxes still open go with this object.
class MessageBoxes final : public Backend
{
public:
    MessageBoxes() = default;
    ~MessageBoxes() override;
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    int msgBox(const QString& prompt, int buttons, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString saveFile(const SaveRequest& request) override;
    void notice(const QString& key, const QString& prompt, int buttons, const QString& title) override;
    void closeNotice(const QString& key) override;

    // The program's main window, which the notices belong to: one that opens while a
    // dialog or another window is active neither goes with that window nor stays
    // without an owner.
    void setMainWindow(QWidget* window) { m_mainWindow = window; }

    // The notice of key while it is open; nullptr otherwise.
    QMessageBox* openNotice(const QString& key) const;

private:
    QHash<QString, QPointer<QMessageBox>> m_notices;
    QPointer<QWidget> m_mainWindow;
};

}  // namespace Dialogs
