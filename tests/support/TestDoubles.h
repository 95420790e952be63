#pragma once

#include "platform/Dialer.h"
#include "platform/Dialogs.h"
#include "platform/Seams.h"
#include "platform/Shell.h"
#include "platform/Speech.h"

#include <QHash>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QVector>

namespace test {

// Answers message, input and Save-As boxes from queues and records every box shown.
// With an empty queue a message box answers its "negative" button (No, Cancel or OK
// for a plain box), an input box answers "" and Save-As answers "" (cancelled). A
// notice (kind "notice") is recorded and stays open, unanswered, until the test closes
// it; while it is open a notice of the same key updates it.
class ScriptedDialogs : public Dialogs::Backend
{
public:
    struct Shown
    {
        QString kind;  // "msg", "input", "save", "notice"
        QString prompt;
        int buttons = 0;
        QString title;
    };

    QQueue<int> msgAnswers;
    QQueue<QString> inputAnswers;
    QQueue<QString> saveAnswers;
    QVector<Shown> shown;
    QVector<Dialogs::SaveRequest> saveRequests;
    QHash<QString, QString> openNotices;  // the notices open, by key: the prompt each shows
    int noticesOpened = 0;                // notices opened (not those updated while open)

    void reset();
    // The notice of key closes (the user closed it, or the program did).
    void closeNotice(const QString& key) override { openNotices.remove(key); }

    int msgBox(const QString& prompt, int buttons, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString saveFile(const Dialogs::SaveRequest& request) override;
    void notice(const QString& key, const QString& prompt, int buttons, const QString& title) override;
};

// Records what would have been opened in the browser or mail program, and what the
// shell refused to open.
class RecordingShell : public Shell::Backend
{
public:
    QStringList opened;
    QStringList refusedTargets;
    void reset()
    {
        opened.clear();
        refusedTargets.clear();
    }
    bool open(const QString& target) override
    {
        opened << target;
        return true;
    }
    void refused(const QString& target) override { refusedTargets << target; }
};

// The doubles main() binds as the seams of every test program (with the recording
// speech engine test::speech() and the real dialer probe); tests reset and script them.
ScriptedDialogs& dialogs();
RecordingShell& shell();
// Ends the binding main() made: only for a death test's statement, which shows
// that a start without seams cannot go on.
void unbindSeams();

// Binds the seams in use with one part swapped for the scope's lifetime; the
// binding before it comes back when it ends. Scopes end in reverse order.
class WithSeams
{
public:
    explicit WithSeams(const Seams& seams) : m_seams(seams) {}
    WithSeams(const WithSeams&) = delete;
    WithSeams& operator=(const WithSeams&) = delete;

private:
    Seams m_seams;
    SeamsInUse m_bound{m_seams};
};

class WithDialer : public WithSeams
{
public:
    explicit WithDialer(Dialer::Probe& dialer) : WithSeams({seams().boxes, seams().desktop, dialer, seams().voice}) {}
};

class WithDialogs : public WithSeams
{
public:
    explicit WithDialogs(Dialogs::Backend& boxes) : WithSeams({boxes, seams().desktop, seams().dialer, seams().voice})
    {}
};

class WithShell : public WithSeams
{
public:
    explicit WithShell(Shell::Backend& desktop) : WithSeams({seams().boxes, desktop, seams().dialer, seams().voice}) {}
};

class WithSpeech : public WithSeams
{
public:
    explicit WithSpeech(Speech::Engine& voice) : WithSeams({seams().boxes, seams().desktop, seams().dialer, voice}) {}
};

}  // namespace test
