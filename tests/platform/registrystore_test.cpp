/*
 * Tests for RegistryStore, a process-wide store of keys that hold named, typed values, kept in one
 * text file in an INI-like form. The fixture points the store at a path inside a fresh temporary
 * directory and restores the previous path afterwards, so no test sees another test's file. Most
 * tests write through createKey and setValue and read back through queryValue, keyExists or
 * queryText. Others write raw bytes to the file first, then check how they are read and that a
 * later save keeps them. Further tests cover a path that cannot be read, writes that fail and are
 * reported through the dialogs test double, edits made by another writer, and the Dialer and Sites
 * readers that get their texts from the store.
 */
#include "QtPrint.h"

#include "TestDoubles.h"

#include "platform/AppPath.h"
#include "platform/Dialer.h"
#include "platform/RegistryStore.h"
#include "platform/Sites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

// Wraps raw bytes as a REG_SZ value, the text type most of these tests store.
RegistryStore::Value sz(const QByteArray& bytes)
{
    return {RegistryStore::REG_SZ, bytes};
}

}  // namespace

class RegistryStoreTest : public ::testing::Test
{
protected:
    // The path sits under "cfg" subfolders that do not exist yet. The check after the first
    // createKey therefore also shows that the store makes those folders when it first writes.
    void SetUp() override
    {
        // The file path is static state shared by every test in the process, so it is saved here
        // and put back in TearDown.
        m_saved = RegistryStore::filePath();
        ASSERT_TRUE(m_dir.isValid());
        RegistryStore::setFilePath(m_dir.path() + QStringLiteral("/cfg/Orvane/Tradewright5.ini"));
    }
    void TearDown() override { RegistryStore::setFilePath(m_saved); }

    QTemporaryDir m_dir;
    QString m_saved;
};

TEST_F(RegistryStoreTest, KeysAreNormalisedAndCaseInsensitive)
{
    // Before anything is written there is no file, so no key exists.
    EXPECT_FALSE(RegistryStore::keyExists(QStringLiteral("Software\\Orvane\\Tradewright5")));
    // Creating a deep key also makes every ancestor exist, down to "Software" on its own. The loop
    // then shows that keys match without regard to case or to backslashes at either end.
    ASSERT_TRUE(RegistryStore::createKey(QStringLiteral("Software\\Orvane\\Tradewright5\\Groups")));
    EXPECT_TRUE(QFile::exists(RegistryStore::filePath()));
    for (const char* path : {"Software\\Orvane\\Tradewright5", "Software\\Orvane\\Tradewright5\\",
                             "software\\ORVANE\\tradewright5\\groups", "Software", "\\Software\\Orvane\\"})
        EXPECT_TRUE(RegistryStore::keyExists(QString::fromLatin1(path))) << path;
    EXPECT_FALSE(RegistryStore::keyExists(QStringLiteral("Software\\Orvane\\ZA1")));

    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("Software\\Orvane\\Tradewright5\\"), QStringLiteral("Proxy"),
                                        sz("host:8080")));
    // Value names match without regard to case as well: "proxy" finds the value stored as "Proxy",
    // under a key spelled in different case.
    const auto v = RegistryStore::queryValue(QStringLiteral("SOFTWARE\\orvane\\Tradewright5"), QStringLiteral("proxy"));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->type, RegistryStore::REG_SZ);
    EXPECT_EQ(v->data, QByteArray("host:8080"));
}

TEST_F(RegistryStoreTest, MissingKeyOrValue)
{
    // setValue does not create a missing key: it fails, and the key still does not exist
    // afterwards. A newly created key holds no values, so the query still finds nothing.
    EXPECT_FALSE(RegistryStore::queryValue(QStringLiteral("Software\\Orvane\\ZA1"), QStringLiteral("US")));
    EXPECT_FALSE(RegistryStore::setValue(QStringLiteral("Software\\Orvane\\ZA1"), QStringLiteral("US"), sz("1")));
    EXPECT_FALSE(RegistryStore::keyExists(QStringLiteral("Software\\Orvane\\ZA1")));
    ASSERT_TRUE(RegistryStore::createKey(QStringLiteral("Software\\Orvane\\ZA1")));
    EXPECT_FALSE(RegistryStore::queryValue(QStringLiteral("Software\\Orvane\\ZA1"), QStringLiteral("US")));
}

// Each of these values, once read back, must equal its bytes exactly. They cover every byte value
// 0 to 255, a name built from the file syntax characters '=', ';' and brackets, an empty text, and
// the empty name, which is a value of its own.
TEST_F(RegistryStoreTest, EveryByteOfATextSurvives)
{
    ASSERT_TRUE(RegistryStore::createKey(QStringLiteral("K")));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // Spaces at both ends and a trailing zero byte must survive. A hand-written value loses its
    // trailing blanks (see the hand-edited file test), so a stored text must be written in a form
    // that keeps them.
    const QByteArray edgy = QByteArray(" lead and trail ") + QByteArray("\0", 1);
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("K"), QStringLiteral("All"), sz(all)));
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("K"), QStringLiteral("Edgy"), sz(edgy)));
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("K"), QStringLiteral("Empty"), sz(QByteArray())));
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("K"), QStringLiteral("Odd=name;[x]"), sz("v")));
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("K"), QString(), sz("default")));
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("K"), QStringLiteral("All"))->data, all);
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("K"), QStringLiteral("Edgy"))->data, edgy);
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("K"), QStringLiteral("Empty"))->data, QByteArray());
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("K"), QStringLiteral("Odd=name;[x]"))->data, QByteArray("v"));
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("K"), QString())->data, QByteArray("default"));
}

// A zero byte in a stored text: kept as a character by the settings module, the end of
// the text for a reader that asks so; anything but a text is no text.
TEST_F(RegistryStoreTest, AZeroInATextEndsItOnlyForAReaderThatAsks)
{
    using RegistryStore::ZeroByte;
    const QString key = QStringLiteral("K");
    ASSERT_TRUE(RegistryStore::createKey(key));
    // Each case gives the stored bytes and two expected reads. Kept turns a zero byte into
    // QChar(0) and keeps what follows it. EndsText stops at the first zero, so "a\0b" reads as "a"
    // + QChar(0) + "b" and as "a". The last case shows that bytes above 0x7F become characters
    // before the zero is handled.
    const struct
    {
        QByteArray stored;
        QString kept;
        QString ended;
    } cases[] = {
        {"MyISP", QStringLiteral("MyISP"), QStringLiteral("MyISP")},
        {QByteArray("MyISP\0", 6), QStringLiteral("MyISP") + QChar(0), QStringLiteral("MyISP")},
        {QByteArray("a\0b", 3), QStringLiteral("a") + QChar(0) + u'b', QStringLiteral("a")},
        {QByteArray("\0", 1), QString(QChar(0)), QString()},
        {"", QString(), QString()},
        {QByteArray("caf\xe9 \x80\0x", 8), QString::fromUtf8("caf\u00e9 \u20ac") + QChar(0) + u'x',
         QString::fromUtf8("caf\u00e9 \u20ac")},
    };
    for (const auto& c : cases) {
        // The stored bytes are percent-encoded, so that zero and high bytes print readably in a
        // failure message.
        SCOPED_TRACE(c.stored.toPercentEncoding().constData());
        ASSERT_TRUE(RegistryStore::setValue(key, QStringLiteral("V"), sz(c.stored)));
        EXPECT_EQ(RegistryStore::queryText(key, QStringLiteral("V"), ZeroByte::Kept), c.kept);
        EXPECT_EQ(RegistryStore::queryText(key, QStringLiteral("V"), ZeroByte::EndsText), c.ended);
        // text() applied to a value fetched by queryValue must agree with queryText in Kept mode.
        EXPECT_EQ(RegistryStore::text(*RegistryStore::queryValue(key, QStringLiteral("V")), ZeroByte::Kept), c.kept);
    }
    // A dword of four zero bytes is not a text. queryText returns nothing for it in either mode,
    // just as it does for a missing value or a missing key.
    ASSERT_TRUE(RegistryStore::setValue(key, QStringLiteral("N"), {RegistryStore::REG_DWORD, QByteArray(4, '\0')}));
    for (const ZeroByte zero : {ZeroByte::Kept, ZeroByte::EndsText}) {
        EXPECT_FALSE(RegistryStore::queryText(key, QStringLiteral("N"), zero));
        EXPECT_FALSE(RegistryStore::queryText(key, QStringLiteral("Missing"), zero));
        EXPECT_FALSE(RegistryStore::queryText(QStringLiteral("NoKey"), QStringLiteral("V"), zero));
    }
}

// The dial-up entry's name and a site's host are texts up to their terminating zero.
TEST_F(RegistryStoreTest, TheDialerAndTheSitesReadATextUpToItsZero)
{
    ASSERT_TRUE(RegistryStore::createKey(QStringLiteral("RemoteAccess")));
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("RemoteAccess"), QStringLiteral("Default"),
                                        sz(QByteArray("My ISP\0", 7))));
    // The default dial-up entry is read from RemoteAccess\Default and must stop at the stored
    // zero.
    EXPECT_EQ(Dialer::RouteProbe().defaultEntry(), QStringLiteral("My ISP"));

    const QString sites = QString::fromLatin1(Sites::SettingsKey);
    ASSERT_TRUE(RegistryStore::createKey(sites));
    ASSERT_TRUE(RegistryStore::setValue(sites, QStringLiteral("Tip"), sz(QByteArray("127.0.0.1:8081\0", 15))));
    EXPECT_EQ(Sites::Host(Site::Tip), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Sites::Port(Site::Tip), 8081);
    // Here the zero comes before ":99", so the text ends at "tips.host" and has no port part. The
    // test expects the port 80 in that case.
    ASSERT_TRUE(RegistryStore::setValue(sites, QStringLiteral("Tip"), sz(QByteArray("tips.host\0:99", 13))));
    EXPECT_EQ(Sites::Host(Site::Tip), QStringLiteral("tips.host"));
    EXPECT_EQ(Sites::Port(Site::Tip), 80);
}

TEST_F(RegistryStoreTest, NumbersAndOtherTypes)
{
    ASSERT_TRUE(RegistryStore::createKey(QStringLiteral("K")));
    // N is first stored as four 0xff bytes and then overwritten. Only the second value reads back,
    // so setValue replaces a value rather than adding a second one. Type 3 has no named constant;
    // it is kept by its number, with its raw bytes.
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("K"), QStringLiteral("N"),
                                        {RegistryStore::REG_DWORD, QByteArray("\xff\xff\xff\xff", 4)}));
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("K"), QStringLiteral("B"), {3, QByteArray("\x01\x02", 2)}));
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("K"), QStringLiteral("N"),
                                        {RegistryStore::REG_DWORD, QByteArray("\x05\x00\x00\x00", 4)}));
    const auto n = RegistryStore::queryValue(QStringLiteral("K"), QStringLiteral("N"));
    EXPECT_EQ(n->type, RegistryStore::REG_DWORD);
    EXPECT_EQ(n->data, QByteArray("\x05\x00\x00\x00", 4));
    const auto b = RegistryStore::queryValue(QStringLiteral("K"), QStringLiteral("B"));
    EXPECT_EQ(b->type, 3);
    EXPECT_EQ(b->data, QByteArray("\x01\x02", 2));
}

TEST_F(RegistryStoreTest, ReadsAHandWrittenFile)
{
    QFile file(RegistryStore::filePath());
    // The file is opened with QFile, which needs the folder to exist. createKey makes the folder,
    // and its content is then replaced whole.
    ASSERT_TRUE(RegistryStore::createKey(QStringLiteral("x")));  // makes the folder
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The content has a comment, CR LF endings, a dword that is not a number, a line with no '=',
    // a text with percent escapes, and a section header with no closing bracket.
    file.write("; written by hand\r\n"
               "[Software\\Orvane\\ZA1]\r\n"
               "US=dword:7\r\n"
               "Bad=dword:abc\r\n"
               "no equals sign here\r\n"
               "Name=sz:caf%E9 %25 100\r\n"
               "[broken\r\n"
               "Lost=sz:1\r\n");
    file.close();
    const auto us = RegistryStore::queryValue(QStringLiteral("Software\\Orvane\\ZA1"), QStringLiteral("US"));
    ASSERT_TRUE(us.has_value());
    EXPECT_EQ(us->type, RegistryStore::REG_DWORD);
    // "US=dword:7" reads back as the four bytes 07 00 00 00.
    EXPECT_EQ(us->data, QByteArray("\x07\x00\x00\x00", 4));
    const auto bad = RegistryStore::queryValue(QStringLiteral("Software\\Orvane\\ZA1"), QStringLiteral("Bad"));
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(bad->type, RegistryStore::REG_DWORD);
    // A dword that cannot be parsed still exists, with type REG_DWORD and empty data.
    EXPECT_TRUE(bad->data.isEmpty());
    // Percent escapes are decoded to single bytes, and "%25" gives a literal "%".
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("Software\\Orvane\\ZA1"), QStringLiteral("Name"))->data,
              QByteArray("caf\xe9 % 100"));
    // "Lost" comes after the unclosed "[broken" header, so it is not a value of ZA1.
    EXPECT_FALSE(RegistryStore::queryValue(QStringLiteral("Software\\Orvane\\ZA1"), QStringLiteral("Lost")));
    // Writing keeps what was there.
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("Software\\Orvane\\ZA1"), QStringLiteral("New"), sz("n")));
    // Adding a value to a hand-written file keeps the values already there.
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("Software\\Orvane\\ZA1"), QStringLiteral("US"))->data,
              QByteArray("\x07\x00\x00\x00", 4));
}

TEST_F(RegistryStoreTest, AStoreThatCannotBeReadIsNeverOverwritten)
{
    // Something that exists where the file should be but cannot be opened for reading
    // (even by the superuser): a local socket. A file the user may not read, or a
    // read error on the disk, looks the same to the store.
    const QString path = RegistryStore::filePath();
    // A Unix socket is bound at the store path. It shows up as an existing entry that is not a
    // regular file and cannot be opened for reading.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path has a fixed size. The path must fit with room left for the terminating zero that
    // the zero-initialised addr supplies, hence the strict comparison.
    ASSERT_LT(native.size(), qsizetype(sizeof addr.sun_path));
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);

    // The values in it are unknown: making a key or storing a value would write a
    // store holding nothing else.
    EXPECT_FALSE(RegistryStore::createKey(QStringLiteral("Software\\Orvane\\Tradewright5")));
    // Storing a value fails as well, and a query finds nothing. The socket is still in place
    // afterwards, not replaced by a regular file.
    EXPECT_FALSE(RegistryStore::setValue(QStringLiteral("Software"), QStringLiteral("A"), sz("1")));
    EXPECT_FALSE(RegistryStore::queryValue(QStringLiteral("Software"), QStringLiteral("A")));
    const QFileInfo info(path);
    EXPECT_TRUE(info.exists());
    EXPECT_FALSE(info.isFile());
    ::close(fd);
}

namespace {
// Declared here so this test can use readRaw, which is defined further down in the same unnamed
// namespace.
QByteArray readRaw(const QString& path);
}  // namespace

TEST_F(RegistryStoreTest, ASettingThatCannotBeWrittenIsToldOnceKeptAndWrittenLater)
{
    const QString key = QStringLiteral("Software\\Orvane\\Tradewright5");
    ASSERT_TRUE(RegistryStore::createKey(key));
    ASSERT_TRUE(RegistryStore::setValue(key, QStringLiteral("Proxy"), sz("old:80")));
    // The bytes on disk before the failing writes, to show later that a failure leaves the file as
    // it was.
    const QByteArray before = readRaw(RegistryStore::filePath());
    // The dialogs double records each prompt shown. It is reset so that the count starts at zero.
    test::dialogs().reset();

    // A full disk (a test running as root writes into any folder, so the writer fails).
    SetWriteFailure(m_dir.path(), ENOSPC);
    // SetWriteFailure makes writes under m_dir fail with the given errno; passing 0 clears it. Two
    // failing setValue calls in a row must show one dialog, and its prompt must name the file path
    // and the strerror text.
    EXPECT_FALSE(RegistryStore::setValue(key, QStringLiteral("Proxy"), sz("new:8080")));
    EXPECT_FALSE(RegistryStore::setValue(key, QStringLiteral("Email"), sz("jo@example.org")));
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    const QString told = test::dialogs().shown[0].prompt;
    EXPECT_TRUE(told.contains(RegistryStore::filePath())) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << told.toStdString();
    EXPECT_EQ(readRaw(RegistryStore::filePath()), before);
    // What was set is what the program reads back meanwhile.
    EXPECT_EQ(RegistryStore::queryValue(key, QStringLiteral("Proxy"))->data, QByteArray("new:8080"));

    SetWriteFailure(m_dir.path(), 0);
    // The next good write carries every change held since the failure. Proxy, Email and Tip are
    // all in the file, and no new dialog is shown.
    EXPECT_TRUE(RegistryStore::setValue(key, QStringLiteral("Tip"), sz("1")));
    const QByteArray after = readRaw(RegistryStore::filePath());
    for (const char* written : {"new:8080", "jo@example.org", "Tip"})
        EXPECT_TRUE(after.contains(written)) << written;
    EXPECT_EQ(test::dialogs().shown.size(), 1);

    // Failing again after a good write is told again.
    SetWriteFailure(m_dir.path(), EROFS);
    // A write that succeeded between two failures counts as a recovery, so this failure shows a
    // second dialog.
    EXPECT_FALSE(RegistryStore::setValue(key, QStringLiteral("Tip"), sz("0")));
    SetWriteFailure(m_dir.path(), 0);
    EXPECT_EQ(test::dialogs().shown.size(), 2);
    // Reset so that later tests start with no recorded dialogs.
    test::dialogs().reset();
}

namespace {

// Makes the folders and replaces the file with exactly these bytes. An ASSERT in this void helper
// returns only from the helper, so the calling test goes on running after such a failure.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Returns empty bytes if the file cannot be opened.
QByteArray readRaw(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// A file saved by a text editor: byte-order mark, comments, blanks around "=" and
// before a section, values without a type, lines that are neither, CR LF endings.
TEST_F(RegistryStoreTest, AHandEditedFileIsReadAndKeptByteForByte)
{
    const QByteArray edited = "\xEF\xBB\xBF"
                              "; settings edited by hand\r\n"
                              "# another comment\r\n"
                              "  [Software\\Orvane\\Tradewright5]\r\n"
                              "SplashDelay = sz:3\r\n"
                              "Proxy = proxy.example:8080  \r\n"
                              "Email=me@example.org\r\n"
                              "LineFeedOnly=sz:lf\n"
                              "  ; a comment inside the section\r\n"
                              "Count = dword:0x10\r\n"
                              "Bad=dword:abc\r\n"
                              "this line means nothing\r\n"
                              "Caf\xC3\xA9=na\xC3\xAFve \xE2\x82\xAC\r\n"
                              "\r\n"
                              "[broken\r\n"
                              "Lost=sz:1\r\n"
                              "\r\n"
                              "[Software\\Orvane\\ZA1]\r\n"
                              "US=dword:7\r\n";
    writeRaw(RegistryStore::filePath(), edited);
    const QString product = QStringLiteral("Software\\Orvane\\Tradewright5");
    struct Case
    {
        const char* name;
        int type;
        QByteArray data;
    };
    // The cases show that blanks around '=' are dropped, that a value with no "type:" prefix reads
    // as a text with its trailing blanks trimmed, and that "dword:0x10" is read as hex. A dword
    // that fails to parse keeps its type with empty data.
    const Case cases[] = {
        {"SplashDelay", RegistryStore::REG_SZ, "3"},
        {"Proxy", RegistryStore::REG_SZ, "proxy.example:8080"},
        {"Email", RegistryStore::REG_SZ, "me@example.org"},
        {"Count", RegistryStore::REG_DWORD, QByteArray("\x10\x00\x00\x00", 4)},
        {"Bad", RegistryStore::REG_DWORD, QByteArray()},
        {"Caf\xE9", RegistryStore::REG_SZ, "na\xEFve \x80"},  // UTF-8 typed, code-page bytes stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto v = RegistryStore::queryValue(product, QString::fromLatin1(c.name));
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->type, c.type);
        EXPECT_EQ(v->data, c.data);
    }
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("Software\\Orvane\\ZA1"), QStringLiteral("US"))->data,
              QByteArray("\x07\x00\x00\x00", 4));
    // Neither the value after the unclosed header nor the line with no '=' is read as a value.
    EXPECT_FALSE(RegistryStore::queryValue(product, QStringLiteral("Lost")));
    EXPECT_FALSE(RegistryStore::queryValue(product, QStringLiteral("this line means nothing")));

    // One value changed, one added: every other line stays as it was, in its place.
    ASSERT_TRUE(RegistryStore::setValue(product, QStringLiteral("splashdelay"), sz("9")));
    // The name is given in different case, yet only the SplashDelay line is rewritten. It takes
    // the form "SplashDelay=sz:9": the stored spelling of the name, no blanks, the text type, and
    // the file's CR LF ending.
    ASSERT_TRUE(RegistryStore::setValue(product, QStringLiteral("New"), sz("n")));
    ASSERT_TRUE(RegistryStore::createKey(QStringLiteral("Software\\Orvane\\Tradewright5\\Groups")));
    QByteArray expected = edited;
    expected.replace("SplashDelay = sz:3\r\n", "SplashDelay=sz:9\r\n");
    // The new value goes right after the section's last value line, ahead of the blank line that
    // comes before "[broken".
    expected.replace("\r\n\r\n[broken", "\r\nNew=sz:n\r\n\r\n[broken");
    // createKey appends a section for each missing ancestor and then for the key itself, each
    // followed by an empty line. The product key already exists, so it is not appended again.
    expected += "[Software]\r\n"
                "\r\n"
                "[Software\\Orvane]\r\n"
                "\r\n"
                "[Software\\Orvane\\Tradewright5\\Groups]\r\n"
                "\r\n";
    EXPECT_EQ(readRaw(RegistryStore::filePath()), expected);
    EXPECT_EQ(RegistryStore::queryValue(product, QStringLiteral("Proxy"))->data, QByteArray("proxy.example:8080"));
}

// "[k\\]" names the same key as "[K]", since case and a trailing backslash are ignored. When a
// value name occurs twice, the later one wins on read.
TEST_F(RegistryStoreTest, ValuesOfTheSameNameAndKeysWrittenTwice)
{
    writeRaw(RegistryStore::filePath(), "[K]\n"
                                        "A=sz:first\n"
                                        "[k\\]\n"
                                        "a=sz:second\n"
                                        "B=sz:b\n");
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("K"), QStringLiteral("A"))->data, QByteArray("second"));
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("K"), QStringLiteral("B"))->data, QByteArray("b"));
    // The value read is the one changed (its name keeps its spelling); a new value joins
    // the key's first section.
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("K"), QStringLiteral("A"), sz("third")));
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("K"), QStringLiteral("C"), sz("c")));
    // The write changes "a" in the second section and keeps its lowercase spelling. The new value
    // "C" goes into the first "[K]" section.
    EXPECT_EQ(readRaw(RegistryStore::filePath()), QByteArray("[K]\n"
                                                             "A=sz:first\n"
                                                             "C=sz:c\n"
                                                             "[k\\]\n"
                                                             "a=sz:third\n"
                                                             "B=sz:b\n"));
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("K"), QStringLiteral("a"))->data, QByteArray("third"));
}

// Reads do not parse the file each time, yet a change made by someone else is seen
// at once: also one of the same size made in place right after the last read.
TEST_F(RegistryStoreTest, AChangeByAnotherWriterIsSeenAtTheNextRead)
{
    const QString path = RegistryStore::filePath();
    writeRaw(path, "[K]\nA=sz:1\n");
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("K"), QStringLiteral("A"))->data, QByteArray("1"));
    // The outside write has the same size as the first one and comes right after a read. The store
    // must still see the new value.
    writeRaw(path, "[K]\nA=sz:2\n");
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("K"), QStringLiteral("A"))->data, QByteArray("2"));
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("K"), QStringLiteral("A"), sz("3")));
    // The same holds after the store's own write: an outside edit that follows it is what the next
    // read returns.
    writeRaw(path, "[K]\nA=sz:4\n");
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("K"), QStringLiteral("A"))->data, QByteArray("4"));
    ASSERT_TRUE(QFile::remove(path));
    // Once the file is removed, no key exists; writing the file again brings the value back.
    EXPECT_FALSE(RegistryStore::keyExists(QStringLiteral("K")));
    writeRaw(path, "[K]\nA=sz:5\n");
    EXPECT_EQ(RegistryStore::queryValue(QStringLiteral("K"), QStringLiteral("A"))->data, QByteArray("5"));
}

// 20,000 values in one section (the read of such a file took seconds while it was
// parsed with a search per line; bench_registry_store shows the time per value).
TEST_F(RegistryStoreTest, ALargeSectionIsReadWhole)
{
    constexpr int kValues = 20000;
    QByteArray file = "[Big]\n";
    for (int i = 0; i < kValues; ++i)
        file += "V" + QByteArray::number(i) + "=sz:" + QByteArray::number(i * 7) + '\n';
    writeRaw(RegistryStore::filePath(), file);
    for (int i = 0; i < kValues; ++i) {
        // Each lookup uses a lowercase 'v', so every one of the 20,000 reads also goes through
        // case-insensitive matching.
        const auto v = RegistryStore::queryValue(QStringLiteral("Big"), u'v' + QString::number(i));
        ASSERT_TRUE(v.has_value()) << i;
        ASSERT_EQ(v->data, QByteArray::number(i * 7)) << i;
    }
    ASSERT_TRUE(RegistryStore::setValue(QStringLiteral("Big"), QStringLiteral("V19999"), sz("last")));
    // The last value was 19999 * 7 = 139993. Changing it must leave the other 19,999 lines byte
    // for byte as they were.
    file.replace("V19999=sz:139993\n", "V19999=sz:last\n");
    EXPECT_EQ(readRaw(RegistryStore::filePath()), file);
}

// A value set to what it already holds leaves the file alone: the program sets some
// values on every start, and a rewrite waits for the disk.
TEST_F(RegistryStoreTest, ASettingThatChangesNothingWritesNothing)
{
    const QString key = QStringLiteral("Software\\Orvane\\Tradewright5");
    ASSERT_TRUE(RegistryStore::createKey(key));
    ASSERT_TRUE(RegistryStore::setValue(key, QStringLiteral("LastGroup"), sz("0")));
    const QByteArray before = readRaw(RegistryStore::filePath());
    // Returns the file's inode, or 0 if stat fails, which the ASSERT_NE rejects. A real write
    // gives the file a new inode (see the final check), so an unchanged inode means the file was
    // not written.
    const auto inode = [] {
        struct stat st
        {};
        return ::stat(QFile::encodeName(RegistryStore::filePath()).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto first = inode();
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(RegistryStore::setValue(key, QStringLiteral("LastGroup"), sz("0")));
    EXPECT_EQ(inode(), first);

    SetWriteFailure(m_dir.path(), ENOSPC);
    // While writes fail, storing the same value and creating an existing key still succeed,
    // because nothing has to be written. A real change fails.
    EXPECT_TRUE(RegistryStore::setValue(key, QStringLiteral("LastGroup"), sz("0")));
    EXPECT_TRUE(RegistryStore::createKey(key));
    EXPECT_FALSE(RegistryStore::setValue(key, QStringLiteral("LastGroup"), sz("1")));
    SetWriteFailure(m_dir.path(), 0);
    // Clears the dialog shown for the failed change.
    test::dialogs().reset();
    EXPECT_EQ(readRaw(RegistryStore::filePath()), before);

    // Set back to what the file holds after a change it could not take: written,
    // since the document was left unsaved.
    EXPECT_TRUE(RegistryStore::setValue(key, QStringLiteral("LastGroup"), sz("0")));
    // The file still holds "0", but the store's unsaved state holds "1". Setting "0" is therefore
    // a change, and it is written: the bytes are the same as before, but the inode is new.
    EXPECT_EQ(readRaw(RegistryStore::filePath()), before);
    EXPECT_NE(inode(), first);
}
