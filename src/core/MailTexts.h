#pragma once

#include <QString>

// The fixed texts of the program's mails: the maker's addresses, the examples the
// messages show and the server the prompt proposes. Every mail window, the
// error-log mail, the support request and the questionnaire take them from here.
namespace MailTexts {

// The maker's support address ("support@" and the maker's host).
QString SupportAddress();
// Where the queued questionnaire answers go.
QString FeedbackAddress();
// The product's download page and the maker's home page, named in the recommendation.
QString DownloadAddress();
QString HomePageAddress();
// Shown in the messages that ask for a server or an address.
QString ExampleServer();
QString ExampleAddress();
// The mail-server question asked when no server is stored, and its proposed answer.
QString MailServerPrompt();
QString MailServerTitle();
QString MailServerDefault();
// What the error-log mail and the queued feedback say when the user's own address
// (the setting Email, set in the Options window) is not stored: nothing can go out
// without a sender. consequence is the sentence that ends the message.
QString MissingSenderMessage(const QString& consequence);
QString MissingSenderTitle();
// The title of the messages that ask for a box left empty.
QString EmptyFieldsTitle();

// The queued feedback as the settings store can hold it, and back. The store keeps
// Windows-1252 text; a text that fits it is stored as it stands, any other (a
// comment in letters the code page lacks) as "utf-8:" and its UTF-8 bytes, so that
// nothing the user typed is lost on its way to the mail.
QString ForSetting(const QString& text);
QString FromSetting(const QString& stored);

}  // namespace MailTexts
