/*
 * Implements the scripted dialogs' answers and the single instances main() binds as seams. Every
 * box call first appends a Shown record, then takes its answer from the front of its queue, or a
 * default when the queue is empty. The dialogs and shell are function-local statics shared by
 * every test of the program, so tests reset them.
 */
#include "TestDoubles.h"

#include "RecordingSpeech.h"

namespace test {

void ScriptedDialogs::reset()
{
    msgAnswers.clear();
    inputAnswers.clear();
    saveAnswers.clear();
    shown.clear();
    saveRequests.clear();
    openNotices.clear();
    noticesOpened = 0;
}

int ScriptedDialogs::msgBox(const QString& prompt, int buttons, const QString& title)
{
    shown.push_back({QStringLiteral("msg"), prompt, buttons, title});
    if (!msgAnswers.isEmpty())
        return msgAnswers.dequeue();
    // Only the low three bits choose the button set, so icon and default-button flags do not
    // change the answer: vbYesNo + vbExclamation + vbDefaultButton2 still gives vbNo.
    switch (buttons & 7) {
    case Dialogs::vbOKCancel:
    case Dialogs::vbRetryCancel:
    case Dialogs::vbYesNoCancel: return Dialogs::vbCancel;
    case Dialogs::vbYesNo: return Dialogs::vbNo;
    case Dialogs::vbAbortRetryIgnore: return Dialogs::vbAbort;
    default: return Dialogs::vbOK;
    }
}

QString ScriptedDialogs::inputBox(const QString& prompt, const QString& title, const QString&)
{
    shown.push_back({QStringLiteral("input"), prompt, 0, title});
    return inputAnswers.isEmpty() ? QString() : inputAnswers.dequeue();
}

QString ScriptedDialogs::saveFile(const Dialogs::SaveRequest& request)
{
    shown.push_back({QStringLiteral("save"), request.defaultFileName, 0, request.title});
    saveRequests.push_back(request);
    return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
}

void ScriptedDialogs::notice(const QString& key, const QString& prompt, int buttons, const QString& title)
{
    shown.push_back({QStringLiteral("notice"), prompt, buttons, title});
    // A key already open is only updated, so noticesOpened counts it once; insert replaces the
    // prompt it shows.
    if (!openNotices.contains(key))
        ++noticesOpened;
    openNotices.insert(key, prompt);
}

ScriptedDialogs& dialogs()
{
    static ScriptedDialogs d;
    return d;
}

RecordingShell& shell()
{
    static RecordingShell s;
    return s;
}

}  // namespace test
