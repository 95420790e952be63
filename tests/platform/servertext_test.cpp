/*
 * Checks the helpers that turn what a server sent into text a person can be shown. ShownServerText
 * keeps line structure but normalises every break to \n, and ShownServerLine flattens the text to
 * a single line. ServerTextFromBytes decodes received bytes before they are shown, and the last
 * test covers how a server's host and port are written. Most tests are tables of input and
 * expected output checked in one loop, with the row name streamed into the failure message.
 */
#include "QtPrint.h"

#include "platform/ServerText.h"

#include <gtest/gtest.h>

// Every kind of line break becomes \n and a tab becomes a blank. Trailing blanks and breaks are
// dropped. Anything that cannot be shown becomes '?': nul, ESC and DEL, the C1 code points that
// Latin-1 bytes 0x81 and 0x9d turn into, and a lone surrogate. Accented letters, the euro sign and
// a proper surrogate pair pass through unchanged.
TEST(ShownServerText, KeepsWordsAndReplacesWhatCannotBeShown)
{
    struct Row
    {
        const char* name;
        QString from;
        QString shown;
    };
    // In the "controls and nul" row, fromLatin1 is given the length 9 because without it the
    // string would end at the embedded nul. Only the ESC byte itself becomes '?', so "[0m" stays
    // as literal text and can no longer act as a terminal escape sequence.
    const Row rows[] = {
        {"plain reply", QStringLiteral("550 No such user"), QStringLiteral("550 No such user")},
        {"line breaks of any kind", QStringLiteral("451-one\r\n451 two\rthree\n"),
         QStringLiteral("451-one\n451 two\nthree")},
        {"tab and trailing blanks", QStringLiteral("421\tbusy  \r\n"), QStringLiteral("421 busy")},
        {"every other character that starts a line",
         QStringLiteral("a\u2028b\u2029c") + QChar(0x85) + QStringLiteral("d\ve\ff"),
         QStringLiteral("a\nb\nc\nd\ne\nf")},
        {"controls and nul",
         QString::fromLatin1("2\x00"
                             "5\x1b[0m0\x7f",
                             9),
         QStringLiteral("2?5?[0m0?")},
        {"code-page bytes that are no character",
         QString::fromLatin1("a\x81"
                             "b\x9d"),
         QStringLiteral("a?b?")},
        {"accents stay", QStringLiteral("Zürich €"), QStringLiteral("Zürich €")},
        {"unpaired surrogate", QString(QChar(0xD800)) + QStringLiteral("x"), QStringLiteral("?x")},
        {"pair outside the BMP", QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600")},
    };
    // All rows share one assertion, so the streamed row name is what tells a failure apart.
    for (const Row& r : rows)
        EXPECT_EQ(ShownServerText(r.from), r.shown) << r.name;
}

TEST(ShownServerText, CutsALongTextToAReadableLength)
{
    const QString garbage(100000, QLatin1Char('x'));
    const QString shown = ShownServerText(garbage, 300);
    // A cut text is the first 300 characters plus "...", so 300 + 3 = 303 characters.
    EXPECT_EQ(shown.size(), 303);
    EXPECT_TRUE(shown.endsWith(QLatin1String("xxx...")));
    // A text exactly at the limit is returned whole and gets no ellipsis, so the limit counts only
    // the text before any "...".
    EXPECT_EQ(ShownServerText(QString(300, QLatin1Char('y')), 300), QString(300, QLatin1Char('y')));
}

// The one-line form: every run of line breaks is one blank, whatever else the text holds.
TEST(ShownServerText, TheLineFormKeepsEverythingOnOneLine)
{
    const struct
    {
        const char* name;
        QString from;
        QString shown;
    } rows[] = {
        {"a status line with a lone CR", QStringLiteral("HTTP/1.0 404 Not\rFound"),
         QStringLiteral("HTTP/1.0 404 Not Found")},
        {"a multi-line reply", QStringLiteral("550-Mailbox\r\n550-not\n\n550 found\r\n"),
         QStringLiteral("550-Mailbox 550-not 550 found")},
        {"breaks at the start and a tab beside one", QStringLiteral("\r\n\r\n421\t\r\nbusy"),
         QStringLiteral("421 busy")},
        {"controls",
         QString::fromLatin1("2\x00"
                             "5\x1b"
                             "0",
                             5),
         QStringLiteral("2?5?0")},
        // A label draws the separators as breaks: a reason must not add a line to a box.
        {"a reason with a line separator",
         QStringLiteral("x\u2028127.0.0.9:80: Connection is refused by the remote host\u2029- 12 pages"),
         QStringLiteral("x 127.0.0.9:80: Connection is refused by the remote host - 12 pages")},
        {"next line, vertical tab and form feed", QStringLiteral("a") + QChar(0x85) + QStringLiteral("b\v\fc"),
         QStringLiteral("a b c")},
    };
    // Each row's name is streamed so a failing case can be told apart in the shared assertion.
    for (const auto& r : rows)
        EXPECT_EQ(ShownServerLine(r.from), r.shown) << r.name;
    // The text is flattened before it is cut. 1000 copies of "x\n" become "x x x …", and the first
    // 40 characters are twenty "x " pairs. The trailing blank is trimmed, leaving 39 characters,
    // and then "..." is added.
    const QString cut = ShownServerLine(QStringLiteral("x\n").repeated(1000), 40);
    EXPECT_EQ(cut, QStringLiteral("x ").repeated(20).trimmed() + QStringLiteral("..."));
}

// What a server sent as bytes reads as UTF-8 where it is UTF-8, else a character a byte
// in the program's one-byte code page.
TEST(ShownServerText, BytesReadAsUtf8WhereTheyAreUtf8)
{
    // Valid UTF-8 is read as UTF-8. Otherwise each byte is one character, and the rows show bytes
    // below 0xa0 becoming letters and punctuation rather than controls. A cut or overlong UTF-8
    // sequence sends the whole string to the one-byte reading. The expected text is then
    // fromLatin1 of the same bytes, which agrees with that reading for these bytes at or above
    // 0xa0.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString text;
    } rows[] = {
        {"plain ASCII", "404 Not Found", QStringLiteral("404 Not Found")},
        {"UTF-8", "Z\xc3\xbcrich \xe2\x82\xac", QStringLiteral("Zürich €")},
        {"a one-byte code page", "Z\xfcrich", QStringLiteral("Zürich")},
        {"its letters below 0xa0", "\x80 5 \x96 \x93ok\x94\x85", QStringLiteral("€ 5 – “ok”…")},
        {"UTF-8 cut in a character", "caf\xc3", QString::fromLatin1("caf\xc3")},
        {"an overlong form", "\xc0\xaf", QString::fromLatin1("\xc0\xaf")},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ServerTextFromBytes(r.bytes), r.text) << r.name;
}

TEST(ShownServerText, AServerIsNamedByHostAndPort)
{
    // The host is followed by a colon and the port, after the "Server: " label.
    EXPECT_EQ(ServerNamedLine(QStringLiteral("mail.example.org"), 25), QStringLiteral("Server: mail.example.org:25"));
    // An IPv6 literal is put in brackets so the colon before the port is not read as part of the
    // address.
    EXPECT_EQ(ServerAddressText(QStringLiteral("::1"), 2121), QStringLiteral("[::1]:2121"));
}
