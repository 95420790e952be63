#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The text of what a server sent as bytes (a status line, a header value): UTF-8 where
// the bytes are valid UTF-8 (plain ASCII is), else Windows-1252, one character per byte,
// as a reply in an old one-byte code page reads (the program's own code page for text).
QString ServerTextFromBytes(QByteArrayView bytes);

// What a server said, made fit to show in a message box or a status text: a peer may
// send anything, binary garbage included. Line breaks (LF, CR LF, a lone CR, and the
// other characters that start a new line: vertical tab, form feed, next line U+0085,
// the line and paragraph separators U+2028 and U+2029) become one LF each and a tab a
// blank; every other character that cannot be shown (control characters, code points
// without a glyph, unpaired surrogates) becomes "?". A text longer than maxChars is
// cut there and ends with "...". Trailing blanks and line breaks go.
QString ShownServerText(QStringView text, qsizetype maxChars = 300);

// The same on one line, for a status line, a reply quoted inside a sentence or a
// status panel: each run of line breaks (of any kind) becomes one blank, and breaks
// at the start go.
QString ShownServerLine(QStringView text, qsizetype maxChars = 300);

// A server as the messages name it: "host:port", an IPv6 literal in brackets
// ("[::1]:2121").
QString ServerAddressText(const QString& host, int port);

// The line that names the server below a message about it: "Server: host:port".
QString ServerNamedLine(const QString& host, int port);
