#pragma once

#include "platform/Dialogs.h"

#include <QHash>
#include <QPointer>

class QMessageBox;

namespace Dialogs {

// The real boxes: QMessageBox, QInputDialog and QFileDialog, owned by the active
// window. The program's start makes one and binds it in its seams (app/Program).
// A notice is a QMessageBox shown without a modality of its own (the window behind it
// stays live) and deleted when it is closed; the boxes still open go with this object.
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

    // The notice of key while it is open; nullptr otherwise.
    QMessageBox* openNotice(const QString& key) const;

private:
    QHash<QString, QPointer<QMessageBox>> m_notices;
};

}  // namespace Dialogs
