#include "IsolatedStore.h"

#include "core/ErrorLog.h"
#include "core/Settings.h"
#include "core/mdlRegistry.h"
#include "platform/FileReplacer.h"
#include "platform/RuntimeError.h"
#include "platform/SaveTemps.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QTime>

#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray entry(const QByteArray& time, const QByteArray& description, const QByteArray& number,
                 const QByteArray& source, const QByteArray& tag)
{
    return QByteArray("--------------\r\n") + "Time: " + time + "\r\n" + "Description:" + QByteArray(3, ' ') +
           description + "\r\n" + "Number:" + QByteArray(8, ' ') + number + "\r\n" + "Source:" + QByteArray(9, ' ') +
           source + "\r\n" + "Where: " + tag + "\r\n";
}

// The log's entries, each from its line of hyphens on.
QList<QByteArray> entriesOf(const QByteArray& log)
{
    QList<QByteArray> entries;
    for (qsizetype at = 0; at < log.size();) {
        const qsizetype next = log.indexOf("\n--------------\r\n", at);
        const qsizetype end = next < 0 ? log.size() : next + 1;
        entries.append(log.mid(at, end - at));
        at = end;
    }
    return entries;
}

// An entry as the logger writes it: its six lines, each with its label and ended by CR LF.
bool wholeEntry(const QByteArray& e)
{
    static const QRegularExpression shape(
        QStringLiteral("^--------------\r\nTime: [^\r\n]*\r\nDescription:   [^\r\n]*\r\n"
                       "Number:        [^\r\n]*\r\nSource:         [^\r\n]*\r\nWhere: [^\r\n]*\r\n$"));
    return shape.match(QString::fromLatin1(e)).hasMatch();
}

// The line after an entry cut short.
const QByteArray kCutMark = "[This entry was cut short.]\r\n";

// Every entry reads on its own: none begins but on a line of its own, and each is
// whole or marked as cut (the last may be cut and not yet marked when lastMayBeCut).
void expectEntriesOnTheirOwn(const QByteArray& log, bool lastMayBeCut)
{
    const QList<QByteArray> entries = entriesOf(log);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray& e = entries[i];
        EXPECT_LT(e.indexOf("--------------\r\nTime: ", 1), 0) << "joined: " << e.left(80).toStdString();
        if (!e.endsWith(kCutMark) && !(lastMayBeCut && i + 1 == entries.size())) {
            EXPECT_TRUE(wholeEntry(e)) << e.left(80).toStdString() << " ... " << e.right(80).toStdString();
        }
    }
}

ino_t inodeOf(const QString& path)
{
    struct stat st
    {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

class ErrorLogTest : public IsolatedStore
{
protected:
    void SetUp() override
    {
        IsolatedStore::SetUp();
        mdlRegistry::CreateNewKey(mdlRegistry::HKEY_CURRENT_USER, QString::fromLatin1(Settings::ProductKey));
        Clock::setFixed(QDateTime(QDate(2002, 3, 4), QTime(13, 5, 9)));
    }
    QByteArray logBytes() const { return ReadBytes(AppPath() + QStringLiteral("/ErrorLog.txt")); }
    // Entries of one size, numbered, as a long run of failed fetches leaves them.
    static QByteArray oldEntry(int i)
    {
        return entry("9:00:00 AM", "old " + QByteArray::number(i).rightJustified(5, '0') + ' ' + QByteArray(900, '.'),
                     "5", "Tradewright", "Transports_SocketFetch");
    }
    // A log of old entries, as many as keep it at most `upTo` bytes.
    static QByteArray oldLog(qint64 upTo)
    {
        QByteArray log;
        for (int i = 0; log.size() + oldEntry(i).size() <= upTo; ++i)
            log += oldEntry(i);
        return log;
    }
    QString traping() const { return Settings::GetSetting(QString::fromLatin1(Settings::ErrorTraping)); }
};

TEST_F(ErrorLogTest, WritesTheSixLineEntry)
{
    LogError(QStringLiteral("File not found"), 53, QStringLiteral("Tradewright"), QStringLiteral("Misc_Main"), false);
    EXPECT_EQ(logBytes(), entry("1:05:09 PM", "File not found", "53", "Tradewright", "Misc_Main"));
}

TEST_F(ErrorLogTest, EntriesAreAppendedWholeAndLargeNumbersInSingleForm)
{
    LogError(QStringLiteral("Automation error"), -2147221504.0f, QStringLiteral("Inet"),
             QStringLiteral("frmMain_LoadData"), false);
    Clock::setFixed(QDateTime(QDate(2002, 3, 4), QTime(0, 0, 7)));
    LogError(RuntimeError(6, QStringLiteral("Overflow"), QStringLiteral("Tradewright")),
             QStringLiteral("Misc_FormatP"));
    EXPECT_EQ(logBytes(), entry("1:05:09 PM", "Automation error", "-2.147222E+09", "Inet", "frmMain_LoadData") +
                              entry("12:00:07 AM", "Overflow", "6", "Tradewright", "Misc_FormatP"));
}

TEST_F(ErrorLogTest, NoticeIsShownOnlyWhenAskedAndNotSwitchedOff)
{
    LogError(QStringLiteral("d"), 5, QStringLiteral("s"), QStringLiteral("t"), false);
    EXPECT_TRUE(test::dialogs().shown.isEmpty());

    test::dialogs().msgAnswers.enqueue(Dialogs::vbOK);
    LogError(QStringLiteral("Type mismatch"), 13, QStringLiteral("Tradewright"), QStringLiteral("Misc_Main"), true);
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    const auto& box = test::dialogs().shown.front();
    EXPECT_EQ(box.title, QStringLiteral("Error occur"));
    EXPECT_EQ(box.buttons, Dialogs::vbOKCancel + Dialogs::vbInformation);
    const QByteArray logged = entry("1:05:09 PM", "Type mismatch", "13", "Tradewright", "Misc_Main");
    const QString expectedPrompt = QStringLiteral("Error occur and logged successfully into a log file\r\n"
                                                  "If you don't want to see this messages anymore, Click Cancel\r\n") +
                                   QString::fromLatin1(logged.left(logged.indexOf("\r\nWhere: ")));
    EXPECT_EQ(box.prompt, expectedPrompt);
    EXPECT_EQ(traping(), QString());  // OK changes nothing

    // Cancel switches the notice off for good; the entries are still written.
    test::dialogs().msgAnswers.enqueue(Dialogs::vbCancel);
    LogError(QStringLiteral("d"), 5, QStringLiteral("s"), QStringLiteral("t"), true);
    EXPECT_EQ(traping(), QStringLiteral("1"));
    LogError(QStringLiteral("d"), 5, QStringLiteral("s"), QStringLiteral("t"), true);
    EXPECT_EQ(test::dialogs().shown.size(), 2);
    EXPECT_EQ(logEntries(QStringLiteral("t")), 3);
}

TEST_F(ErrorLogTest, AnyNonEmptyErrorTrapingSuppresses)
{
    for (const char* value : {"0", "1", "x"}) {
        test::dialogs().reset();
        Settings::SaveSetting(QString::fromLatin1(Settings::ErrorTraping), QString::fromLatin1(value));
        LogError(QStringLiteral("d"), 5, QStringLiteral("s"), QStringLiteral("t"), true);
        EXPECT_TRUE(test::dialogs().shown.isEmpty()) << value;
    }
}

TEST_F(ErrorLogTest, AnUnwritableLogStillNotifiesAndNeverThrows)
{
    ASSERT_TRUE(WriteFileAtomic(m_dir.path() + QStringLiteral("/plainfile"), "x"));
    SetAppPath(m_dir.path() + QStringLiteral("/plainfile/app"));  // cannot be a folder
    EXPECT_NO_THROW(LogError(QStringLiteral("d"), 5, QStringLiteral("s"), QStringLiteral("t"), true));
    EXPECT_EQ(test::dialogs().shown.size(), 1);
}

// What stands at the log's place and is not a plain file of this user with one name is
// never followed, read or written: it is replaced by a log of the program's own, which
// says so once. The user's file behind a link or a second name keeps its bytes.
TEST_F(ErrorLogTest, ALogThatIsNotAPlainFileOfThisUserIsReplacedAndSaidOnce)
{
    ASSERT_TRUE(QDir().mkpath(AppPath()));
    const QString log = ErrorLogPath();
    const QByteArray logName = QFile::encodeName(log);
    const QString usersFile = m_dir.path() + QStringLiteral("/notes.txt");
    const QString usersFolder = m_dir.path() + QStringLiteral("/folder");
    const QByteArray notes = "my own notes\n";
    const struct
    {
        const char* name;
        std::function<void()> make;
        QString said;  // in the notice
    } cases[] = {
        {"a link to the user's file", [&] { ASSERT_TRUE(QFile::link(usersFile, log)); },
         QStringLiteral("a link to \"%1\"").arg(usersFile)},
        {"a link to a folder", [&] { ASSERT_TRUE(QFile::link(usersFolder, log)); }, QStringLiteral("a link to")},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(m_dir.path() + "/gone", log)); },
         QStringLiteral("a link to")},
        {"a second name of the user's file",
         [&] { ASSERT_EQ(::link(QFile::encodeName(usersFile).constData(), logName.constData()), 0); },
         QStringLiteral("a file with 2 names")},
        {"an empty folder", [&] { ASSERT_TRUE(QDir().mkdir(log)); }, QStringLiteral("a folder")},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(logName.constData(), 0600), 0); }, QStringLiteral("a special file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileAtomic(usersFile, notes));
        ASSERT_TRUE(QDir().mkpath(usersFolder));
        c.make();

        LogError(QStringLiteral("Connection refused"), 10061, QStringLiteral("Winsock"),
                 QStringLiteral("Transports_SocketFetch"), false);
        LogError(QStringLiteral("Timed out"), 10060, QStringLiteral("Winsock"),
                 QStringLiteral("Transports_SocketFetch"), false);
        EXPECT_EQ(ReadBytes(usersFile), notes);
        EXPECT_TRUE(QDir(usersFolder).isEmpty());
        const QFileInfo now(log);
        EXPECT_TRUE(now.isFile() && !now.isSymLink());
        // The entry, the notice, the next entry: each whole, the notice once.
        const QList<QByteArray> entries = entriesOf(logBytes());
        ASSERT_EQ(entries.size(), 3);
        for (const QByteArray& e : entries)
            EXPECT_TRUE(wholeEntry(e)) << e.toStdString();
        EXPECT_TRUE(entries[0].contains("Description:   Connection refused\r\n"));
        const QString notice = QString::fromLatin1(entries[1]);
        EXPECT_TRUE(notice.contains(log) && notice.contains(c.said) && notice.endsWith("Where: Misc_LogError\r\n"))
            << notice.toStdString();
        EXPECT_TRUE(entries[2].contains("Description:   Timed out\r\n"));
        ASSERT_TRUE(QFile::remove(log));
    }

    // The mails read the log by the same rule: never the file a link leads to.
    ASSERT_TRUE(QFile::link(usersFile, log));
    const QString read = ReadErrorLog();
    EXPECT_FALSE(read.contains(QString::fromLatin1(notes)));
    EXPECT_TRUE(read.contains(QStringLiteral("a link to \"%1\"").arg(usersFile)));
    EXPECT_EQ(ReadBytes(usersFile), notes);
    EXPECT_EQ(QString::fromLatin1(logBytes()), read);
    EXPECT_EQ(ReadErrorLog(), read);  // said once
}

// An entry that would take the log past its cap drops the oldest whole entries, down
// to the low mark with the new one; below the cap an entry is one append to the same
// file. A log with no entry in the part it keeps starts again with the new entry.
TEST_F(ErrorLogTest, AnAppendPastTheCapDropsTheOldestWholeEntries)
{
    ASSERT_TRUE(QDir().mkpath(AppPath()));
    const QByteArray old = oldLog(ErrorLogCap - 100);
    ASSERT_TRUE(WriteFileAtomic(ErrorLogPath(), old));
    const QString description(3000, u'n');
    const QByteArray newest = entry("1:05:09 PM", description.toLatin1(), "53", "Tradewright", "Misc_Main");

    LogError(description, 53, QStringLiteral("Tradewright"), QStringLiteral("Misc_Main"), false);
    const QByteArray trimmed = logBytes();
    EXPECT_LE(trimmed.size(), ErrorLogLowMark);
    ASSERT_TRUE(trimmed.endsWith(newest));
    const QByteArray kept = trimmed.left(trimmed.size() - newest.size());
    EXPECT_TRUE(old.endsWith(kept));  // the newest of the old ones, in their order
    for (const QByteArray& e : entriesOf(kept))
        EXPECT_TRUE(wholeEntry(e)) << e.left(80).toStdString();
    // As many as fit: one more would pass the low mark.
    EXPECT_GT(kept.size() + oldEntry(0).size() + newest.size(), ErrorLogLowMark);

    // Below the cap: the same file, grown by the entry alone.
    const ino_t file = inodeOf(ErrorLogPath());
    LogError(QStringLiteral("d"), 5, QStringLiteral("s"), QStringLiteral("t"), false);
    EXPECT_EQ(logBytes(), trimmed + entry("1:05:09 PM", "d", "5", "s", "t"));
    EXPECT_EQ(inodeOf(ErrorLogPath()), file);

    // A log of anything but entries is not cut inside a line of its: it goes whole.
    QByteArray lines;
    while (lines.size() < ErrorLogCap)
        lines += "a line of someone else's text\r\n";
    ASSERT_TRUE(WriteFileAtomic(ErrorLogPath(), lines));
    LogError(QStringLiteral("d"), 5, QStringLiteral("s"), QStringLiteral("t"), false);
    EXPECT_EQ(logBytes(), entry("1:05:09 PM", "d", "5", "s", "t"));
}

// The newest entry is always kept: one the log cannot hold has its longest text cut to
// fit, and says so at the cut.
TEST_F(ErrorLogTest, AnEntryLargerThanTheLogIsCutToFitAndSaysSo)
{
    ASSERT_TRUE(QDir().mkpath(AppPath()));
    const qsizetype huge = 2 * ErrorLogCap;
    const struct
    {
        const char* name;
        QString description;
        QString source;
    } cases[] = {
        {"a long description", QString(huge, u'x'), QStringLiteral("Tradewright")},
        {"a long source", QStringLiteral("Overflow"), QString(huge, u'x')},
    };
    const QRegularExpression cut(
        QStringLiteral("(x+) \\.\\.\\. \\[cut to fit the error log: (\\d+) characters left out\\]\r\n"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileAtomic(ErrorLogPath(), oldLog(ErrorLogCap / 2)));
        LogError(c.description, 6, c.source, QStringLiteral("Misc_FormatP"), false);
        const QByteArray log = logBytes();
        EXPECT_LE(log.size(), ErrorLogCap);
        EXPECT_GT(log.size(), ErrorLogCap - 100);
        EXPECT_TRUE(wholeEntry(log));  // the one entry
        const QRegularExpressionMatch said = cut.match(QString::fromLatin1(log));
        ASSERT_TRUE(said.hasMatch());
        EXPECT_EQ(said.capturedLength(1) + said.captured(2).toLongLong(), huge);
        EXPECT_TRUE(log.endsWith("Where: Misc_FormatP\r\n"));
    }
}

// A trim is put in place in one rename: cut short as by a kill, or failing on a full
// disk, it leaves the old log whole (the entry is lost, as any entry that cannot be
// written).
TEST_F(ErrorLogTest, ATrimCutShortLeavesTheOldLogWhole)
{
    ASSERT_TRUE(QDir().mkpath(AppPath()));
    const QByteArray old = oldLog(ErrorLogCap - 100);
    const struct
    {
        const char* name;
        std::function<void(bool)> rule;
    } cases[] = {
        {"killed", [](bool on) { SetWriteInterruption(AppPath(), on ? 4096 : -1); }},
        {"disk full", [](bool on) { SetWriteFailure(AppPath(), on ? ENOSPC : 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileAtomic(ErrorLogPath(), old));
        c.rule(true);
        LogError(QString(3000, u'n'), 53, QStringLiteral("Tradewright"), QStringLiteral("Misc_Main"), false);
        c.rule(false);
        EXPECT_EQ(logBytes(), old);
        RemoveSaveTemps(AppPath());
    }
}

// An entry cut short (the program killed while it wrote it) is never joined to the
// next: the next write ends its last line and marks it, then starts a whole entry on
// the line after; the reading shows the mark before any write. Whole entries keep
// their bytes, and a trim keeps the cut one marked among the newest.
TEST_F(ErrorLogTest, AnEntryCutShortIsMarkedAndTheNextStartsOnALineOfItsOwn)
{
    ASSERT_TRUE(QDir().mkpath(AppPath()));
    const QByteArray whole =
        entry("9:00:00 AM", "The server said: " + QByteArray(300, 'r'), "5", "Tradewright", "Transports_SocketFetch");
    const QByteArray lines = entry("9:00:01 AM", "first line\r\nsecond line", "5", "Tradewright", "Misc_Main");
    const struct
    {
        const char* name;
        QByteArray last;    // the log's last bytes
        QByteArray ending;  // what ends them
    } cases[] = {
        {"a whole entry", whole, ""},
        {"cut in its description", whole.left(60), "\r\n" + kCutMark},
        {"cut after a line of its description", lines.left(lines.indexOf("second")), kCutMark},
        {"cut in its last line", whole.chopped(6), "\r\n" + kCutMark},
        {"cut between the CR and LF of its last line", whole.chopped(1), "\n" + kCutMark},
        {"cut in its line of hyphens", whole.left(7), "\r\n" + kCutMark},
        {"cut and marked already", whole.left(60) + "\r\n" + kCutMark, ""},
    };
    for (const auto& c : cases) {
        for (const bool atTheCap : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (atTheCap ? ", at the cap" : ""));
            const QByteArray before = (atTheCap ? oldLog(ErrorLogCap - 2000) : oldEntry(0)) + c.last;
            ASSERT_TRUE(WriteFileAtomic(ErrorLogPath(), before));
            EXPECT_EQ(ReadErrorLog(), QString::fromLatin1(before + c.ending));

            const QString description(atTheCap ? 3000 : 20, u'n');
            LogError(description, 53, QStringLiteral("Tradewright"), QStringLiteral("Misc_Main"), false);
            const QByteArray newest = entry("1:05:09 PM", description.toLatin1(), "53", "Tradewright", "Misc_Main");
            const QByteArray log = logBytes();
            if (atTheCap) {
                EXPECT_LE(log.size(), ErrorLogLowMark);
                EXPECT_TRUE(log.endsWith(c.last + c.ending + newest));
                EXPECT_TRUE(before.endsWith(log.chopped(c.ending.size() + newest.size())));
            } else {
                EXPECT_EQ(log, before + c.ending + newest);
            }
            expectEntriesOnTheirOwn(log, false);
            EXPECT_EQ(ReadErrorLog(), QString::fromLatin1(log));
        }
    }
}

// A program killed (SIGKILL) at random points while it logs entries of 1 to 60 KB, then
// started again: every entry of the log reads on its own. Each run is a child process
// of this program that logs until it is killed.
TEST_F(ErrorLogTest, KillsDuringLongEntriesLeaveEveryEntryReadableOnItsOwn)
{
    const char* const folderVariable = "TW_ERRORLOG_KILLED_IN";
    if (const QByteArray folder = qgetenv(folderVariable); !folder.isEmpty()) {
        // The child: logs until it is killed.
        SetAppPath(QString::fromLocal8Bit(folder));
        std::fputs("logging\n", stdout);
        std::fflush(stdout);
        QRandomGenerator random{quint32(QCoreApplication::applicationPid())};
        for (;;)
            LogError(QStringLiteral("The server said: ") + QString(random.bounded(1024, 60 * 1024), u'r'), 5,
                     QStringLiteral("Tradewright"), QStringLiteral("Transports_SocketFetch"), false);
    }

    ASSERT_TRUE(QDir().mkpath(AppPath()));
    QRandomGenerator random(20261213);
    for (int kill = 0; kill < 25; ++kill) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A kill leaves the child's own temporary folders behind: they are made inside
        // this test's, which goes when the test ends.
        env.insert(QStringLiteral("TMPDIR"), m_dir.path());
        env.insert(QString::fromLatin1(folderVariable), AppPath());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=ErrorLogTest.KillsDuringLongEntriesLeaveEveryEntryReadableOnItsOwn")});
        QByteArray said;
        while (!said.contains("logging\n") && child.waitForReadyRead(10000))
            said += child.readAll();
        ASSERT_TRUE(said.contains("logging\n")) << said.toStdString();
        QThread::usleep(random.bounded(20000));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        // What the kill left, as the mails read it and as the next start finds it.
        expectEntriesOnTheirOwn(logBytes(), true);
        expectEntriesOnTheirOwn(ReadErrorLog().toLatin1(), false);
    }
    LogError(QStringLiteral("d"), 5, QStringLiteral("s"), QStringLiteral("t"), false);
    expectEntriesOnTheirOwn(logBytes(), false);
    EXPECT_TRUE(logBytes().endsWith("\r\n" + entry("1:05:09 PM", "d", "5", "s", "t")));
}
