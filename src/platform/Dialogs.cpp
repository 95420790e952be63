/*
 * Each box call goes to the boxes of the bound seams, with an empty title replaced by appTitle()
 * (SaveFile and CloseNotice pass straight through). ButtonAnswers and DefaultAnswer turn the
 * classic button numbers into answers.
 */
#include "Dialogs.h"

#include "Seams.h"

namespace {

Dialogs::Backend& backend()
{
    return seams().boxes;
}

}  // namespace

namespace Dialogs {

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    return backend().msgBox(prompt, buttons, title.isEmpty() ? appTitle() : title);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return backend().inputBox(prompt, title.isEmpty() ? appTitle() : title, defaultText);
}

QString SaveFile(const SaveRequest& request)
{
    return backend().saveFile(request);
}

void Notice(const QString& key, const QString& prompt, int buttons, const QString& title)
{
    backend().notice(key, prompt, buttons, title.isEmpty() ? appTitle() : title);
}

void CloseNotice(const QString& key)
{
    backend().closeNotice(key);
}

QVector<int> ButtonAnswers(int buttons)
{
    // Only the low three bits pick the buttons, so icon and default-button bits do not change the
    // set; 0, 6 and 7 give OK alone.
    switch (buttons & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int DefaultAnswer(int buttons)
{
    const QVector<int> answers = ButtonAnswers(buttons);
    int index = 0;
    // The third-button bit wins when both default bits are set.
    if (buttons & vbDefaultButton3)
        index = 2;
    else if (buttons & vbDefaultButton2)
        index = 1;
    // Clamped to the last button: vbYesNo + vbDefaultButton3 gives index 2, cut to 1, so vbNo.
    return answers[qMin(index, int(answers.size()) - 1)];
}

QString appTitle()
{
    return QStringLiteral("Tradewright");
}

}  // namespace Dialogs
