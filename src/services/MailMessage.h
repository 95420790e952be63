#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The bytes of one mail as a mail server and the reader's program expect them: the
// envelope addresses in angle brackets, header fields that carry the real addresses
// and a Message-ID, and text beyond ASCII in UTF-8 (encoded words in the header,
// quoted-printable in the body) so that nothing the user typed is lost on the way.
// Plain ASCII subjects, names and bodies go out as they stand.
namespace MailMessage {

// The fields of one mail. Names, subject and body are what the user typed (the
// header fields already cleaned of line breaks); addresses as typed or stored.
struct Fields
{
    QString fromName;
    QString fromAddress;
    QString toName;
    QString toAddress;
    QString subject;
    QString body;
    QString dateLine;   // the Date field's value
    QString mailer;     // the X-Mailer field's value
    QString messageId;  // "<...@...>"
};

// An address as it goes between the angle brackets of a command and a header field:
// blanks around it and a pair of brackets the user typed go, and a domain written in
// letters beyond ASCII takes its ASCII (IDNA) form. False when that cannot be had: a
// part before the "@" holding more than ASCII (servers take such an address only
// with an extension this program does not use), or a domain that has no ASCII form.
bool WireAddress(const QString& typed, QString& wire);

// A mailbox of the From or To field: "Name <addr>" (the name as an atom sequence, a
// quoted string or encoded words, whichever it needs), or "<addr>" when the name is
// empty or is the address itself. wire is the address as WireAddress gives it.
// fieldName is the field's name with its colon and blank ("From: "); lines are
// folded so that none is longer than 78 characters where encoded words allow it.
QString MailboxField(const QString& fieldName, const QString& name, const QString& wire);
// An unstructured field ("Subject: ..."): printable ASCII as it stands, folded before
// blanks so that no line passes 78 octets; text beyond that (other characters, "=?",
// or a word too long for a line of its own) as encoded words of at most 75 octets,
// folded the same way.
QString UnstructuredField(const QString& fieldName, const QString& text);

// "<20261208131642.1f2e3d4c5b6a7988@example.org>": the time in UTC, 64 random bits,
// and the sender's domain (the program's own when the address has none usable).
QString NewMessageId(const QDateTime& when, const QString& wireFrom, const QString& fallbackDomain);

// True when the body can go as it stands: ASCII only, no control character but TAB
// (CR and LF end lines; NUL, DEL and the others go quoted-printable, which keeps
// them) and no line longer than 998 octets (a leading "." counts, as it is doubled
// on the wire).
bool IsPlainBody(const QString& body);
// The body in UTF-8 as quoted-printable: lines of at most 76 characters, CR LF line
// ends, "." and "From " at a line's start written as "=2E" and "=46rom " so that no
// mail system along the way takes them for anything else.
QByteArray QuotedPrintable(const QString& body);

// A plain body with its lines ended by CR LF (whatever ended them before) and a "."
// doubled at the start of a line, as it goes on the wire. A body that ends in a line
// break keeps that one break; any other gets one, so every body ends in CR LF.
QString StuffedLines(const QString& body);

// The text with a line break at its end: CR LF added unless it ends in CR or LF
// already (an empty text gets one). What follows it starts on a line of its own, and
// a break the user typed at the end is not doubled.
QString WithLineEnd(const QString& text);

// The header block (every field ending in CR LF, the empty line not included) and the
// body as they go between "data" and the final "." (body lines stuffed, ending in CR
// LF), in ASCII.
QByteArray Header(const Fields& fields);
QByteArray Body(const QString& body);

}  // namespace MailMessage
