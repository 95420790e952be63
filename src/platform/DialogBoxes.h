#pragma once

#include "platform/Dialogs.h"

namespace Dialogs {

// The real boxes: QMessageBox, QInputDialog and QFileDialog, owned by the active
// window. The program's start makes one and binds it in its seams (app/Program).
class MessageBoxes final : public Backend
{
public:
    int msgBox(const QString& prompt, int buttons, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString saveFile(const SaveRequest& request) override;
};

}  // namespace Dialogs
