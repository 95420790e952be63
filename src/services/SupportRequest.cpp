/*
 * Holds the support request's answers and turns them into a mail to technical support. setDefaults
 * puts the option groups and their answer texts in their load state and takes the stored e-mail
 * address; each option handler keeps a group's index and answer text in step. SendData checks that
 * one box at least is filled, finds a mail server and sender address (asking the user when the
 * settings lack them), composes the text with Compose and hands it to DeliverMail through a
 * one-off SmtpSender. Every exit returns a SubmitOutcome, and exceptions are logged, never passed
 * on.
 */
#include "services/SupportRequest.h"
#include "platform/Runtime.h"

#include "core/ErrorLog.h"
#include "core/Misc.h"
#include "core/Settings.h"
#include "core/frmSplashInfo.h"
#include "platform/AppPath.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "services/MailWindow.h"

#include <QLocale>

#include <array>
#include <exception>

namespace {

QString answerOf(const std::array<const char*, 3>& answers, int Index)
{
    // An index outside the list, or a null entry, gives an empty answer: optError's third button
    // (index 2) clears ErrorAnswer.
    return Index >= 0 && Index < int(answers.size()) && answers[std::size_t(Index)]
               ? QString::fromLatin1(answers[std::size_t(Index)])
               : QString();
}

}  // namespace

const QStringList& SupportRequest::Systems()
{
    // cboSystem indexes this list, so its order is the list's order; Compose reads it with
    // value(), which gives an empty name for an index outside it.
    static const QStringList list{"Windows 95", "Windows 98", "Windows NT", "Windows 2000", "Other", "Don't Know"};
    return list;
}

void SupportRequest::setDefaults()
{
    // Each index matches the answer set below: connect 2 and proxy 2 are "Don't Know", error 1 is
    // "No".
    optConnect = 2;
    optProxy = 2;
    optError = 1;
    ConnectAnswer = QStringLiteral("Don't Know");
    ProxyAnswer = QStringLiteral("Don't Know");
    ErrorAnswer = QStringLiteral("No");
    txtEmail = Settings::GetSetting(QString::fromLatin1(Settings::Email));
    cboSystem = 1;  // "Windows 98"
}

void SupportRequest::Form_Load()
{
    setDefaults();
}

void SupportRequest::Reset()
{
    txtName.clear();
    txtError.clear();
    txtDesc.clear();
    setDefaults();
}

void SupportRequest::optConnect_Click(int Index)
{
    // The "Network" button answers "Internet".
    optConnect = Index;
    ConnectAnswer = answerOf({"Internet", "Modem", "Don't Know"}, Index);
}

void SupportRequest::optProxy_Click(int Index)
{
    optProxy = Index;
    ProxyAnswer = answerOf({"Yes", "No", "Don't Know"}, Index);
}

void SupportRequest::optError_Click(int Index)
{
    optError = Index;
    ErrorAnswer = answerOf({"Yes", "No", nullptr}, Index);
}

QString SupportRequest::Compose(const QString& date) const
{
    // value() turns an out-of-range cboSystem into an empty name; the 41 asterisks part the
    // answers from the note.
    const QStringList lines{
        QStringLiteral("Date: ") + date,
        QStringLiteral("From: ") + txtName,
        QStringLiteral("Email: ") + txtEmail,
        QStringLiteral("Tradewright version: ") + SplashInfo::LegalTrademarks(),
        QStringLiteral("Operating system: ") + Systems().value(cboSystem),
        QStringLiteral("Internet Connection: ") + ConnectAnswer,
        QStringLiteral("Proxy: ") + ProxyAnswer,
        QStringLiteral("Error Message: ") + ErrorAnswer,
        QStringLiteral("Error Descreption: ") + txtError,
        QString(41, QLatin1Char('*')),
        QStringLiteral("Note: ") + txtDesc,
    };
    QString text = lines.join(rt::CrLf);
    // The log block starts with its own CR LF, since the joined lines end without one.
    if (chkError)
        text += rt::CrLf + QStringLiteral("*************************ErrorLog***********************") + rt::CrLf +
                ReadErrorLog();
    return text;
}

SupportRequest::SubmitOutcome SupportRequest::SendData()
{
    // A request needs something to say: one of the four boxes at least. Nothing else
    // is asked of the user here.
    if (txtName.isEmpty() && txtEmail.isEmpty() && txtError.isEmpty() && txtDesc.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("Please fill in at least one of these boxes: \"Name:\", \"E-Mail:\", "
                                       "\"If yes, what exactly did it say\" or the description of your problem."),
                        Dialogs::vbOKOnly + Dialogs::vbExclamation, MailTexts::EmptyFieldsTitle());
        return SubmitOutcome::Ignored;
    }
    try {
        QString server = Settings::GetSetting(QString::fromLatin1(Settings::EmailServer));
        // A stored server under two characters counts as none; an empty answer stops the request
        // and stores nothing.
        if (server.size() < 2) {
            server = Dialogs::InputBox(MailTexts::MailServerPrompt(), MailTexts::MailServerTitle(),
                                       MailTexts::MailServerDefault());
            if (server.isEmpty())
                return SubmitOutcome::Stopped;
            Settings::SaveSetting(QString::fromLatin1(Settings::EmailServer), server);
        }

        // The request goes out from the address in the box; only an empty box takes
        // the stored one, and with neither the user is asked: no request leaves
        // without a sender.
        if (txtEmail.trimmed().isEmpty())
            txtEmail = Settings::GetSetting(QString::fromLatin1(Settings::Email));
        if (txtEmail.trimmed().isEmpty()) {
            txtEmail = Dialogs::InputBox(
                QStringLiteral("Please enter your e-mail address, so that we can answer you.") + rt::CrLf +
                    QStringLiteral("Ex.: \"") + MailTexts::ExampleAddress() + QLatin1Char('"'),
                QStringLiteral("E-Mail"));
            if (txtEmail.trimmed().isEmpty())
                return SubmitOutcome::Stopped;
        }

        // The date is taken at send time, in the system locale's short form.
        const QString date = QLocale::system().toString(Clock::Now().date(), QLocale::ShortFormat);
        const QString request = Compose(date);
        DoEvents();
        // A false answer from AskConnect stops before any mail is built, leaving the boxes as
        // typed.
        if (!AskConnect())
            return SubmitOutcome::Stopped;

        // The never-shown mail window of this one request.
        SmtpSender sender;
        const OutgoingMail mail{server,
                                QStringLiteral("Tradewright User"),
                                txtEmail,
                                QStringLiteral("Orvane"),
                                MailTexts::SupportAddress(),
                                QStringLiteral("Tradewright Technical Support Request"),
                                request};
        // Only the result's ok flag counts: any failed delivery is Stopped, so the window stays
        // open with the request.
        const bool sent = DeliverMail(sender, mail).ok;
        DoEvents();
        return sent ? SubmitOutcome::Sent : SubmitOutcome::Stopped;
    } catch (const std::exception& e) {
        LogFailure(&e, QStringLiteral("frmSupport_SendData"));
        return SubmitOutcome::Stopped;
    }
}
