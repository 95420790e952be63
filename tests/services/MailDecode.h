#pragma once

// Reads a mail as its reader's program would, to compare what arrives with what was
// typed: header fields unfolded, encoded words ("=?UTF-8?Q?...?=", "=?UTF-8?B?...?=")
// and quoted-printable bodies decoded, a mailbox field split into name and address.
// Written from the mail standards, apart from the program's own encoder, so a fault
// in either shows.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringDecoder>

namespace maildecode {

struct Mail
{
    QList<QPair<QByteArray, QByteArray>> fields;  // name as written, value unfolded
    QByteArray body;                              // as it arrived, CR LF line ends
    bool separated = false;                       // an empty line ended the header

    // The value of the one field of that name ("" when missing); count() tells how many.
    QByteArray field(const QByteArray& name) const
    {
        for (const auto& f : fields)
            if (f.first.compare(name, Qt::CaseInsensitive) == 0)
                return f.second;
        return {};
    }
    int count(const QByteArray& name) const
    {
        int n = 0;
        for (const auto& f : fields)
            n += f.first.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
        return n;
    }
};

// Splits a message into its unfolded fields and its body. A line that starts with a
// blank continues the field before it (the CR LF goes, the blank stays).
inline Mail parse(const QByteArray& message)
{
    Mail mail;
    qsizetype at = 0;
    while (at < message.size()) {
        qsizetype end = message.indexOf("\r\n", at);
        if (end < 0)
            end = message.size();
        const QByteArray line = message.mid(at, end - at);
        at = qMin(message.size(), end + 2);
        if (line.isEmpty()) {
            mail.separated = true;
            break;
        }
        if ((line.startsWith(' ') || line.startsWith('\t')) && !mail.fields.isEmpty()) {
            mail.fields.last().second += line;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        mail.fields.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    mail.body = message.mid(at);
    return mail;
}

inline int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Quoted-printable: "=" CR LF is a soft break, "=XX" an octet.
inline QByteArray decodeQuotedPrintable(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else if (i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

inline QString fromCharset(const QByteArray& charset, const QByteArray& bytes)
{
    if (charset.compare("utf-8", Qt::CaseInsensitive) == 0 || charset.compare("us-ascii", Qt::CaseInsensitive) == 0) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        return utf8(bytes);
    }
    return QString::fromLatin1(bytes);
}

// An unstructured field's text with its encoded words decoded; the blanks between two
// encoded words go, all others stay.
inline QString decodeWords(const QByteArray& value)
{
    QString out;
    QString pendingBlank;
    bool afterWord = false;
    qsizetype i = 0;
    while (i < value.size()) {
        if (value.mid(i, 2) == "=?") {
            const qsizetype q1 = value.indexOf('?', i + 2);
            const qsizetype q2 = q1 < 0 ? -1 : value.indexOf('?', q1 + 1);
            const qsizetype end = q2 < 0 ? -1 : value.indexOf("?=", q2 + 1);
            if (end > 0) {
                const QByteArray charset = value.mid(i + 2, q1 - i - 2);
                const QByteArray kind = value.mid(q1 + 1, q2 - q1 - 1).toUpper();
                QByteArray text = value.mid(q2 + 1, end - q2 - 1);
                QByteArray bytes;
                if (kind == "B") {
                    bytes = QByteArray::fromBase64(text);
                } else {
                    text.replace('_', ' ');
                    bytes = decodeQuotedPrintable(text);
                }
                if (!afterWord)
                    out += pendingBlank;
                pendingBlank.clear();
                out += fromCharset(charset, bytes);
                afterWord = true;
                i = end + 2;
                continue;
            }
        }
        if (value[i] == ' ' || value[i] == '\t') {
            pendingBlank += QLatin1Char(value[i]);
        } else {
            out += pendingBlank;
            pendingBlank.clear();
            out += QLatin1Char(value[i]);
            afterWord = false;
        }
        ++i;
    }
    return out + pendingBlank;
}

// "Name <addr>", "\"Quoted, Name\" <addr>", "=?UTF-8?Q?...?= <addr>" or "<addr>":
// the name as the reader sees it, and the address.
struct Mailbox
{
    QString name;
    QString address;
};

inline Mailbox mailbox(const QByteArray& value)
{
    Mailbox box;
    const qsizetype open = value.lastIndexOf('<');
    const qsizetype close = value.lastIndexOf('>');
    if (open < 0 || close < open) {
        box.address = QString::fromLatin1(value.trimmed());
        return box;
    }
    box.address = QString::fromLatin1(value.mid(open + 1, close - open - 1));
    const QByteArray phrase = value.left(open).trimmed();
    if (phrase.startsWith('"') && phrase.endsWith('"') && phrase.size() >= 2) {
        QString name;
        for (qsizetype i = 1; i + 1 < phrase.size(); ++i) {
            if (phrase[i] == '\\' && i + 2 < phrase.size())
                ++i;
            name += QLatin1Char(phrase[i]);
        }
        box.name = name;
    } else {
        box.name = decodeWords(phrase);
    }
    return box;
}

// The body as text: quoted-printable undone when the header says so, UTF-8 when the
// header names it, and each CR LF back to the line break the test typed ("\n").
inline QString bodyText(const Mail& mail)
{
    QByteArray bytes = mail.body;
    if (mail.field("Content-Transfer-Encoding").toLower() == "quoted-printable")
        bytes = decodeQuotedPrintable(bytes);
    const QByteArray type = mail.field("Content-Type").toLower();
    QString text = type.contains("charset=utf-8") ? fromCharset("utf-8", bytes) : QString::fromLatin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// The longest line of the message in octets, without its CR LF.
inline qsizetype longestLine(const QByteArray& message)
{
    qsizetype longest = 0;
    for (const QByteArray& line : message.split('\n'))
        longest = qMax(longest, line.endsWith('\r') ? line.size() - 1 : line.size());
    return longest;
}

inline bool isAscii(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (uchar(c) > 0x7f)
            return false;
    return true;
}

}  // namespace maildecode
