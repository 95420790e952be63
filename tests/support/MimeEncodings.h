#pragma once

#include <QByteArray>

// Article bodies written as the common writers write them, for the news reader's tests
// and benchmarks.
namespace test {

// Quoted-printable that breaks its lines with soft breaks only, at 76 characters: a
// text without line ends comes back as one line. Printable characters and blanks stand
// as they are, every other byte (and "=") as =XX; a blank at the very end is =20, since
// a decoder drops the blanks that end a line.
inline QByteArray SoftBroken(const QByteArray& text)
{
    QByteArray out;
    int column = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        const bool literal = u >= 32 && u <= 126 && c != '=' && !(c == ' ' && i + 1 == text.size());
        const QByteArray piece =
            literal ? QByteArray(1, c) : "=" + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        if (column + piece.size() > 75) {
            out += "=\r\n";
            column = 0;
        }
        out += piece;
        column += int(piece.size());
    }
    return out;
}

// Base64 in lines of 76 characters, joined by lineEnd.
inline QByteArray Base64Lines(const QByteArray& bytes, const QByteArray& lineEnd = "\r\n")
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        out += (at ? lineEnd : QByteArray()) + encoded.mid(at, 76);
    return out;
}

}  // namespace test
