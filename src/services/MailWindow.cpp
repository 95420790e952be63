/*
 * Sends the mail window's messages and the error log over SMTP. HeaderFieldProblem checks the
 * header fields and addresses. DeliverMail runs that check, then the sender, and reports any
 * failure in a dialog after an optional callback. cmdSend_Click and SendErrorLog both send through
 * DeliverMail. MailWindow keeps its boxes as plain strings, filled by Form_Load and the menu
 * presets, and passes its sender's progress through setStatus. SendErrorLog uses a sender of its
 * own and reports on the main window's status label instead.
 */
#include "services/MailWindow.h"
#include "platform/Runtime.h"

#include "core/ErrorLog.h"
#include "core/Misc.h"
#include "core/Settings.h"
#include "core/frmSplashInfo.h"
#include "platform/AppPath.h"
#include "platform/Dialogs.h"
#include "platform/DoEvents.h"
#include "platform/Sites.h"
#include "retrieval/MainWindowPort.h"
#include "services/MailMessage.h"

namespace {

// The setting's name is taken as Latin-1 text.
QString setting(const char* name)
{
    return Settings::GetSetting(QString::fromLatin1(name));
}

// A character that has no business in a header line: CR, LF, the other C0 and C1
// controls, DEL, and the line and paragraph separators.
bool isControl(QChar c)
{
    // Other_Control covers the C0 and C1 controls and DEL; Separator_Line and Separator_Paragraph
    // are U+2028 and U+2029.
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

// Example: "a\nb" returns true at the '\n'; an empty text returns false.
bool holdsControl(const QString& text)
{
    for (QChar c : text)
        if (isControl(c))
            return true;
    return false;
}

}  // namespace


QString HeaderFieldProblem(const OutgoingMail& mail)
{
    // These point into mail and copy nothing. Their order is the order of the checks, so the first
    // field in this order that holds a control character is the one the message names.
    const std::pair<const QString*, const char*> fields[] = {
        {&mail.Server, "mail server"},          {&mail.From, "sender's name"},
        {&mail.FromEmail, "sender's address"},  {&mail.ToName, "recipient's name"},
        {&mail.ToEmail, "recipient's address"}, {&mail.Subject, "subject"},
    };
    // The check returns on the first hit, and the body is never looked at.
    for (const auto& [text, name] : fields)
        if (holdsControl(*text))
            return QStringLiteral("The %1 holds a line break or another control character.").arg(QLatin1String(name)) +
                   rt::CrLf + QStringLiteral("Please correct it; the mail was not sent.");
    // Mail servers take an address in other letters than ASCII only in its domain
    // (which goes in its ASCII form); before the "@" it cannot be sent.
    const std::pair<const QString*, const char*> addresses[] = {{&mail.FromEmail, "sender's address"},
                                                                {&mail.ToEmail, "recipient's address"}};
    // Only WireAddress's answer matters here; the converted form in wire is not kept.
    for (const auto& [text, name] : addresses) {
        QString wire;
        if (!MailMessage::WireAddress(*text, wire))
            return QStringLiteral("The %1 holds letters that mail servers do not take before the \"@\": only "
                                  "ASCII letters, digits and punctuation can go there.")
                       .arg(QLatin1String(name)) +
                   rt::CrLf + QStringLiteral("Please correct it; the mail was not sent.");
    }
    // An empty string means every check passed; DeliverMail tests for exactly that.
    return QString();
}

SmtpResult DeliverMail(SmtpSender& sender, const OutgoingMail& mail, const std::function<void()>& failed)
{
    const QString problem = HeaderFieldProblem(mail);
    if (!problem.isEmpty()) {
        // The callback runs before the modal box, so the caller's status text changes before the
        // dialog blocks.
        if (failed)
            failed();
        Dialogs::MsgBox(problem, Dialogs::vbOKOnly + Dialogs::vbExclamation, QStringLiteral("Mail Not Sent"));
        // A refused field sends nothing, and the problem text comes back as the result's error.
        return SmtpResult{false, problem, QString()};
    }
    const SmtpResult result =
        sender.SendEmail(mail.Server, mail.From, mail.FromEmail, mail.ToName, mail.ToEmail, mail.Subject, mail.Body);
    if (!result.ok) {
        if (failed)
            failed();
        // The client's error text is shown with no title of its own.
        Dialogs::MsgBox(result.error, Dialogs::vbOKOnly + Dialogs::vbInformation);
    }
    return result;
}

MailWindow::MailWindow(QObject* parent) : QObject(parent)
{
    // Progress from the sender goes through setStatus, so m_status always matches the last text
    // emitted.
    connect(&m_sender, &SmtpSender::statusChanged, this, &MailWindow::setStatus);
}

// The "Name" and "Recipient Email" texts are box contents, not empty strings. The log checkbox
// starts unticked and hidden.
void MailWindow::Form_Load()
{
    txtServer = setting(Settings::EmailServer);
    txtFromName = QStringLiteral("Name");
    txtFromEmail = setting(Settings::Email);
    txtToName.clear();
    txtToEmail = QStringLiteral("Recipient Email");
    txtSubject.clear();
    txtBody.clear();
    chkError = false;
    chkErrorVisible = false;
}

QString MailWindow::RecommendationBody()
{
    // The empty entry gives a blank line before "Regards"; join adds no line break at the end.
    const QStringList lines{
        QStringLiteral("Hi,"),
        QStringLiteral("I find this private adviser amazing!"),
        QStringLiteral("You must try it, download it from: \"") + MailTexts::DownloadAddress() +
            QStringLiteral("\" or, go to \"") + MailTexts::HomePageAddress() + QStringLiteral("\"."),
        QString(),
        QStringLiteral("Regards"),
    };
    return lines.join(rt::CrLf);
}

QString MailWindow::BugReportBody()
{
    // The trailing CRLF puts the user's own words on a new line.
    return QStringLiteral("Hello, I'm using ") + SplashInfo::LegalTrademarks() + QStringLiteral(". ") + rt::CrLf;
}

void MailWindow::TellAFriend()
{
    txtSubject = QStringLiteral("You have to try it!");
    txtBody = RecommendationBody();
}

void MailWindow::BugReport()
{
    txtSubject = QStringLiteral("I would like to report on bug!");
    txtToEmail = MailTexts::SupportAddress();
    txtBody = BugReportBody();
    // The log is offered and ticked, so a bug report carries ErrorLog.txt unless the user unticks
    // it. The server and sender stay as Form_Load set them.
    chkError = true;
    chkErrorVisible = true;
}

MailWindow::SendOutcome MailWindow::cmdSend_Click()
{
    // The connection is asked for before the checks and again after them; either refusal returns
    // NotConnected with nothing sent.
    if (!AskConnect())
        return SendOutcome::NotConnected;
    if (txtServer.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("You must enter your Email server (Ex.: \"") + MailTexts::ExampleServer() +
                            QStringLiteral("\")"),
                        Dialogs::vbOKOnly + Dialogs::vbCritical, MailTexts::EmptyFieldsTitle());
        return SendOutcome::MissingServer;
    }
    if (txtToEmail.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("You must enter Recipient's E-mail address (Ex.: \"") +
                            MailTexts::ExampleAddress() + QStringLiteral("\")"),
                        Dialogs::vbOKOnly + Dialogs::vbCritical, MailTexts::EmptyFieldsTitle());
        return SendOutcome::MissingRecipient;
    }
    // The sender's address starts as the stored Email; without one the mail could not
    // be answered, and many servers refuse it.
    if (txtFromEmail.trimmed().isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("You must enter your own E-mail address in the \"From:\" box (the Options "
                                       "window's \"Email:\" setting fills it in for every new message)."),
                        Dialogs::vbOKOnly + Dialogs::vbCritical, MailTexts::EmptyFieldsTitle());
        return SendOutcome::MissingSender;
    }
    if (!AskConnect())
        return SendOutcome::NotConnected;

    // The log starts on a line of its own; without one the body goes as typed (the
    // client ends it with one line break, or keeps the one typed at its end).
    const QString log = chkError ? ReadErrorLog() : QString();
    // When the log is empty or the box is unticked, the body goes exactly as typed.
    const QString body = log.isEmpty() ? txtBody : MailMessage::WithLineEnd(txtBody) + log;
    const OutgoingMail mail{txtServer, txtFromName, txtFromEmail, txtToName, txtToEmail, txtSubject, body};
    // A failure's message comes after the status stops saying the mail is under way.
    if (!DeliverMail(m_sender, mail, [this] { setStatus(QStringLiteral("Mail Not Sent")); }).ok)
        return SendOutcome::Failed;
    // "Mail Sent" is set only once the server has taken the message.
    setStatus(QStringLiteral("Mail Sent"));
    return SendOutcome::Sent;
}

void MailWindow::setStatus(const QString& text)
{
    // m_status is updated before the signal, so a slot that reads statusText() sees the new text.
    m_status = text;
    emit statusChanged(text);
}

bool SendErrorLog(MainWindowPort& main)
{
    if (!AskConnect())
        return false;
    // The status is set before the log is read; an empty log clears it again.
    main.setStatusText(QStringLiteral("Sending Error Log.."));
    const QString log = ReadErrorLog();
    if (log.isEmpty()) {
        main.setStatusText(QString());  // nothing is being sent after all
        Dialogs::MsgBox(QStringLiteral("Your Error Log is empty.") + rt::CrLf +
                            QStringLiteral("Click on 'Start' menu, select 'Email' -> 'Bug Report', and report on bug."),
                        Dialogs::vbOKOnly + Dialogs::vbExclamation, QStringLiteral("Empty Error Log"));
        return false;
    }
    QString server = setting(Settings::EmailServer);
    // A server of fewer than two characters counts as missing.
    if (server.size() < 2) {
        Dialogs::MsgBox(QStringLiteral("Missing mail server"), Dialogs::vbOKOnly + Dialogs::vbCritical,
                        QStringLiteral("Enter mail server in options"));
        main.setStatusText(QStringLiteral("No Email Server"));
        // The answer serves this mail only; it is not stored.
        server = Dialogs::InputBox(MailTexts::MailServerPrompt(), MailTexts::MailServerTitle(),
                                   MailTexts::MailServerDefault());
        // The typed answer passes the same test, so a cancelled or one-character answer returns
        // false with "No Email Server" left showing.
        if (server.size() < 2)
            return false;
    }
    const QString email = setting(Settings::Email).trimmed();
    // The stored address is trimmed first; fewer than two characters stops the mail before any
    // sender is built.
    if (email.size() < 2) {
        Dialogs::MsgBox(MailTexts::MissingSenderMessage(QStringLiteral("The error log was not sent.")),
                        Dialogs::vbOKOnly + Dialogs::vbExclamation, MailTexts::MissingSenderTitle());
        main.setStatusText(QStringLiteral("Error Log Not Sent"));
        return false;
    }

    // The never-shown mail window of this one mail.
    SmtpSender sender;
    // The user's address serves as both the sender's name and the sender's address.
    const OutgoingMail mail{server,
                            email,
                            email,
                            QStringLiteral("Orvane"),
                            MailTexts::SupportAddress(),
                            QStringLiteral("Tradewright User Error Log"),
                            log};
    // A failure says "Error Log Not Sent" before its message shows.
    const bool sent =
        DeliverMail(sender, mail, [&main] { main.setStatusText(QStringLiteral("Error Log Not Sent")); }).ok;
    // Each DoEvents lets the status label repaint between the changes of text.
    DoEvents();
    if (sent)
        main.setStatusText(QStringLiteral("Error Log Sent"));
    DoEvents();
    return sent;
}
