#pragma once

#include <QString>
#include <QStringView>

// What a server said, made fit to show in a message box or a status text: a peer may
// send anything, binary garbage included. Line breaks (LF, CR LF or a lone CR) become
// one LF each and a tab a blank; every other character that cannot be shown (control
// characters, code points without a glyph, unpaired surrogates) becomes "?". A text
// longer than maxChars is cut there and ends with "...". Trailing blanks and line
// breaks go.
QString ShownServerText(QStringView text, qsizetype maxChars = 300);
