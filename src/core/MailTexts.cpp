/*
 * Returns the fixed texts the program's mails and mail prompts use. Some are built here and some
 * come from the splash information and the site table. It also converts the queued feedback to and
 * from the form the settings store holds.
 */
#include "core/MailTexts.h"

#include "core/frmSplashInfo.h"
#include "platform/Codec.h"
#include "platform/Sites.h"

namespace MailTexts {

QString SupportAddress()
{
    return SplashInfo::SupportAddress();
}

QString FeedbackAddress()
{
    return QStringLiteral("feedback@orvane.example");
}

QString DownloadAddress()
{
    return Sites::Address(Site::Maker, QStringLiteral("/download/"));
}

QString HomePageAddress()
{
    return SplashInfo::HomePageAddress();
}

QString ExampleServer()
{
    return QStringLiteral("mail.example.com");
}

QString ExampleAddress()
{
    return QStringLiteral("friend@example.com");
}

QString MailServerPrompt()
{
    return QStringLiteral("Please enter your mail server address.") + QStringLiteral("\r\n") +
           QStringLiteral("Ex.: \"") + ExampleServer() + QLatin1Char('"');
}

QString MailServerTitle()
{
    return QStringLiteral("Mail Server");
}

QString MailServerDefault()
{
    return ExampleServer();
}

QString MissingSenderMessage(const QString& consequence)
{
    return QStringLiteral("Your own e-mail address is not set, and a mail cannot go out without its sender.") +
           QStringLiteral("\r\n") +
           QStringLiteral("Enter it in the Options window, \"Network Options\", box \"Email:\" (the setting Email).") +
           QStringLiteral("\r\n") + consequence;
}

QString EmptyFieldsTitle()
{
    return QStringLiteral("Please fill empty fileds");
}

QString MissingSenderTitle()
{
    return QStringLiteral("Missing e-mail address");
}

namespace {

// This prefix marks a stored value as UTF-8 bytes carried in Windows-1252 characters.
const QString kUtf8Mark = QStringLiteral("utf-8:");

}  // namespace

QString ForSetting(const QString& text)
{
    // The text is kept as it stands only when a round trip through Windows-1252 changes nothing
    // and it does not start with the mark. A plain text that begins with the mark is encoded too,
    // so FromSetting cannot misread it.
    if (fromCp1252(toCp1252(text)) == text && !text.startsWith(kUtf8Mark))
        return text;
    return kUtf8Mark + fromCp1252(text.toUtf8());
}

QString FromSetting(const QString& stored)
{
    if (!stored.startsWith(kUtf8Mark))
        return stored;
    // Undoes ForSetting: the characters after the mark go back to their Windows-1252 bytes, which
    // are then read as UTF-8.
    return QString::fromUtf8(toCp1252(stored.mid(kUtf8Mark.size())));
}

}  // namespace MailTexts
