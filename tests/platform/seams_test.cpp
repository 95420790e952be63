// The outside-world seams: which addresses the shell opens, the sites table, the
// help pages, the single-instance lock and the default-route test of the dialer.
#include "TestDoubles.h"

#include "platform/AppPath.h"
#include "platform/BusyPointer.h"
#include "platform/Codec.h"
#include "platform/Dialer.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/RegistryStore.h"
#include "platform/Shell.h"
#include "platform/SingleInstance.h"
#include "platform/Sites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QLockFile>
#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The reports folder is worked out from AppPath on every call, so it follows whatever program
// folder is in force when each test runs.
QString reports()
{
    return AppPath() + QStringLiteral("/Cache/Reports");
}

}  // namespace

// Shell::IsAllowed takes web, ftp, mail and media addresses in any letter case, but only report
// files below Cache/Reports. It refuses mail with an attach field, empty hosts, script and data
// schemes, bare program paths, blank text and line breaks.
TEST(Shell, AllowsOnlyWebMailMediaAndReportFiles)
{
    // The Options folder is made first so that the report paths below lie in a folder that exists.
    QDir().mkpath(reports() + QStringLiteral("/Options"));
    struct Case
    {
        QString target;
        bool allowed;
    };
    // Report cases accept either separator and any letter case below the program folder, and are
    // judged after ".." is resolved. "/Misc/../../Reports/x.htm" lands back in Reports and is
    // allowed; "/../ErrorLog.txt" leaves it. The folder itself is refused, and so is ReportsX, so
    // a shared prefix is not enough.
    const QList<Case> cases{
        {"http://quotes.example/q?s=ibm", true},
        {"HTTPS://quotes.example/", true},
        {"ftp://ftp.maker.example/orvane/Trw504U.zip", true},
        {"mailto:support@maker.example", true},
        {"mailto:support@maker.example?subject=Hello", true},
        {"mailto:support@maker.example?attach=/home/user/.ssh/id_rsa", false},
        {"mms://media.example/live", true},
        {"rtsp://media.example/live", true},
        {"pnm://media.example/live", true},
        {"http://", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<script>x</script>", false},
        {"smb://server/share", false},
        {"file:///etc/passwd", false},
        {"/etc/passwd", false},
        {"/bin/sh", false},
        {"calc.exe", false},
        {"C:\\Windows\\notepad.exe", false},
        {"", false},
        {"   ", false},
        {"http://quotes.example/\r\nq", false},
        {reports() + "/Options/ibm.htm", true},
        {AppPath() + "\\Cache\\Reports\\Options\\ibm.htm", true},
        {AppPath() + "/cache/REPORTS/Summary/ibm.htm", true},
        {reports() + "/Misc/../../Reports/x.htm", true},
        {reports() + "/../ErrorLog.txt", false},
        {reports() + "/Options/../../../Set0.dat", false},
        {reports(), false},
        {AppPath() + "/Cache/ReportsX/x.htm", false},
        {AppPath() + "/Cache/DataSheet/ibm_op.Sh", false},
        {"file://" + reports() + "/Options/ibm.htm", true},
    };
    // Each failing case prints its target, so a wrong answer names the address at fault.
    for (const Case& c : cases)
        EXPECT_EQ(Shell::IsAllowed(c.target), c.allowed) << c.target.toStdString();
}

// A link inside the reports folder that points at /etc/hostname is refused. The check goes by
// where the link leads, not by where its name stands.
TEST(Shell, FollowsLinksOutOfTheReportsFolder)
{
    QDir().mkpath(reports());
    const QString link = reports() + QStringLiteral("/outside.htm");
    // Removing first lets QFile::link succeed even when an earlier run left the link behind, since
    // link does not replace an existing name.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), link));
    EXPECT_FALSE(Shell::IsAllowed(link));
    QFile::remove(link);
}

// Open goes through the test shell double: a refused target is recorded in refusedTargets and
// returns false, and an allowed one is recorded in opened and returns true.
TEST(Shell, RefusedTargetsReachTheHandlerNotTheDesktop)
{
    test::shell().reset();

    EXPECT_FALSE(Shell::Open(QStringLiteral("file:///etc/passwd")));
    EXPECT_TRUE(Shell::Open(QStringLiteral("http://quotes.example/q?s=ibm")));

    EXPECT_EQ(test::shell().refusedTargets, QStringList{QStringLiteral("file:///etc/passwd")});
    EXPECT_EQ(test::shell().opened, QStringList{QStringLiteral("http://quotes.example/q?s=ibm")});
    // The scheme is refused before the desktop is asked, so the result does not depend on what the
    // double would do with it.
    EXPECT_FALSE(Shell::Open(QStringLiteral("javascript:x")));  // refused whatever the desktop does with it
    test::shell().reset();
}

// Overriding every site with an empty host clears its override, as the Quotes case below shows.
// Each test therefore starts from the defaults.
class SitesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Site s : Sites::All())
            Sites::Override(s, QString());
    }
};

TEST_F(SitesTest, DefaultsAreNamedPlaceholdersOnPort80)
{
    QSet<QString> names;
    for (Site s : Sites::All()) {
        names.insert(Sites::Name(s));
        EXPECT_TRUE(Sites::Host(s).endsWith(QStringLiteral(".example"))) << Sites::Name(s).toStdString();
        EXPECT_EQ(Sites::Port(s), s == Site::UpgradeFtp ? 21 : 80);
    }
    EXPECT_EQ(names.size(), Sites::All().size());
    EXPECT_EQ(Sites::Address(Site::Price, "/d/quotes.csv?s=ibm"), "http://prices.example/d/quotes.csv?s=ibm");
    EXPECT_EQ(Sites::HostAndPath(Site::Quotes, "/l?s=ib"), "quotes.example/l?s=ib");
}

// A port other than 80 shows in the address as ":8080", while port 80 is left out. Overriding
// Quotes leaves Price at its default.
TEST_F(SitesTest, OverridesComeFromTheSettingsStoreOnEveryCall)
{
    Sites::Override(Site::Quotes, "127.0.0.1", 8080);
    EXPECT_EQ(Sites::Host(Site::Quotes), "127.0.0.1");
    EXPECT_EQ(Sites::Port(Site::Quotes), 8080);
    EXPECT_EQ(Sites::Address(Site::Quotes, "/q?s=ibm"), "http://127.0.0.1:8080/q?s=ibm");
    EXPECT_EQ(Sites::Address(Site::Price, "/q"), "http://prices.example/q");  // others untouched

    Sites::Override(Site::Quotes, "quotes.example.net", 80);
    EXPECT_EQ(Sites::Address(Site::Quotes, "/q"), "http://quotes.example.net/q");

    Sites::Override(Site::Quotes, QString());
    EXPECT_EQ(Sites::Address(Site::Quotes, "/q"), "http://quotes.example/q");
}

// Raw text stored under the settings key's Tip value is read back. Spaces, a scheme and a trailing
// slash are stripped, and a bad or out-of-range port falls back to 80 while the host is kept. A
// host that cannot be used gives the default host and port 80.
TEST_F(SitesTest, ValuesTheUserTypedAreRead)
{
    struct Case
    {
        QByteArray value;
        QString host;
        int port;
    };
    const QList<Case> cases{
        {"myhost.example", "myhost.example", 80},
        {"myhost.example:8081", "myhost.example", 8081},
        {" http://myhost.example:81/ ", "myhost.example", 81},
        {"myhost.example:notaport", "myhost.example", 80},
        {"myhost.example:99999", "myhost.example", 80},
        {"", "tips.example", 80},
        {"bad host", "tips.example", 80},
        {"evil.example/?x=", "evil.example", 80},
        {"user@evil.example", "tips.example", 80},
        {"evil.example?q", "tips.example", 80},
        // Only the upgrade takes IPv6 literals; the web sites keep refusing them.
        {"[::1]:8080", "tips.example", 80},
        {"::1", "tips.example", 80},
    };
    const QString key = QString::fromLatin1(Sites::SettingsKey);
    // The key is made before any value is set beneath it.
    RegistryStore::createKey(key);
    for (const Case& c : cases) {
        // Each case overwrites the same Tip value, so each read sees only that case's text.
        RegistryStore::setValue(key, QStringLiteral("Tip"), {RegistryStore::REG_SZ, c.value});
        EXPECT_EQ(Sites::Host(Site::Tip), c.host) << c.value.constData();
        EXPECT_EQ(Sites::Port(Site::Tip), c.port) << c.value.constData();
    }
    // A number stored instead of a text is no host.
    RegistryStore::setValue(key, QStringLiteral("Tip"), {RegistryStore::REG_DWORD, QByteArray("\x01\0\0\0", 4)});
    // A DWORD value is not taken as a host name, so the default host comes back.
    EXPECT_EQ(Sites::Host(Site::Tip), "tips.example");
}

// SplitHostPort splits off a port, using the given default 21 when none is written. A bracketed
// IPv6 literal loses its brackets. Text with several colons and no brackets is taken whole as the
// host. Half-bracketed text also stays whole as the host.
TEST_F(SitesTest, HostAndPortAreSplitWithIPv6LiteralsInBrackets)
{
    const struct
    {
        const char* text;
        const char* host;
        int port;
        bool portValid;
    } cases[] = {
        {"host.example", "host.example", 21, true},
        {"host.example:2121", "host.example", 2121, true},
        {"host.example:0", "host.example", 21, false},
        {"ftp://host.example:2121/orvane", "host.example", 2121, true},
        {"[::1]:2121", "::1", 2121, true},
        {"[::1]", "::1", 21, true},
        {"[::1]:", "::1", 21, false},
        {"[::1]:x", "::1", 21, false},
        {"::1", "::1", 21, true},
        {"[::1", "[::1", 21, true},
        {"[::1]x", "[::1]x", 21, true},
    };
    for (const auto& c : cases) {
        // The flag starts opposite to the expected value, so the check proves SplitHostPort writes
        // it in every case. ":0", ":" and ":x" set it false and keep the default port.
        bool portValid = !c.portValid;
        const auto [host, port] = Sites::SplitHostPort(QString::fromLatin1(c.text), 21, &portValid);
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
        EXPECT_EQ(portValid, c.portValid) << c.text;
    }
    // The second argument lets an IPv6 literal count as a usable host; without it "::1" is
    // refused. Malformed or empty text is refused either way.
    EXPECT_TRUE(Sites::UsableHost("::1", true));
    EXPECT_FALSE(Sites::UsableHost("::1"));
    EXPECT_FALSE(Sites::UsableHost("[::1", true));
    EXPECT_FALSE(Sites::UsableHost("::g", true));
    EXPECT_FALSE(Sites::UsableHost(QString(), true));
    // Setting writes an IPv6 host back in brackets with its port, so it can be split again.
    Sites::Override(Site::UpgradeFtp, "::1", 2121);
    EXPECT_EQ(Sites::Setting(Site::UpgradeFtp), "[::1]:2121");
}

// An override without a port keeps the FTP site's own default of 21 rather than 80.
TEST_F(SitesTest, FtpSiteKeepsItsOwnDefaultPort)
{
    Sites::Override(Site::UpgradeFtp, "127.0.0.1");
    EXPECT_EQ(Sites::Port(Site::UpgradeFtp), 21);
    Sites::Override(Site::UpgradeFtp, "127.0.0.1", 2121);
    EXPECT_EQ(Sites::Port(Site::UpgradeFtp), 2121);
}

// Topic 1016 has no shipped page, since PageHtml(1016) is empty in the next test. ShowTopic still
// writes a page naming the topic and the program below Cache/Reports/Help and opens it through the
// shell. That page passes Shell::IsAllowed.
TEST(Help, TopicPageIsWrittenBelowReportsAndOpened)
{
    test::shell().reset();
    EXPECT_TRUE(Help::ShowTopic(1016));
    ASSERT_EQ(test::shell().opened.size(), 1);
    const QString page = test::shell().opened.first();
    EXPECT_TRUE(page.endsWith(QStringLiteral("/Cache/Reports/Help/topic1016.html"))) << page.toStdString();
    EXPECT_TRUE(Shell::IsAllowed(page));
    const QByteArray text = ReadBytes(page);
    EXPECT_TRUE(text.contains("Topic 1016")) << text.constData();
    EXPECT_TRUE(text.contains("Tradewright"));

    // An existing page is left as it is.
    ASSERT_TRUE(WriteFileAtomic(page, "<html>mine</html>"));
    // A page that already exists is opened without being rewritten.
    EXPECT_TRUE(Help::ShowTopic(1016));
    EXPECT_EQ(ReadBytes(page), QByteArray("<html>mine</html>"));
}

// Every topic number appears once and has shipped HTML with a titled body. The file written for it
// holds that HTML encoded as cp1252. Each href in it names a file that exists beside the page.
TEST(Help, EveryTopicOpensItsShippedPageAndItsLinksLeadToWrittenFiles)
{
    QSet<int> seen;
    for (int number : Help::Topics()) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(seen.contains(number));
        seen.insert(number);
        const QString html = Help::PageHtml(number);
        ASSERT_FALSE(html.isEmpty());
        EXPECT_TRUE(html.contains(QStringLiteral("<body class=\"Box\"><h1>")) ||
                    html.contains(QStringLiteral("<body class=\"Small\"><h1>")));
        EXPECT_FALSE(html.contains(QStringLiteral("not written")));

        test::shell().reset();
        EXPECT_TRUE(Help::ShowTopic(number));
        ASSERT_EQ(test::shell().opened.size(), 1);
        const QString page = test::shell().opened.first();
        EXPECT_TRUE(page.endsWith(QStringLiteral("/Cache/Reports/Help/topic%1.html").arg(number)));
        EXPECT_EQ(ReadBytes(page), toCp1252(html));
        // The style sheet and every page a link names lie beside it.
        const QString folder = QFileInfo(page).path();
        // The expression captures each href value. It is static so it is compiled once for the
        // whole loop.
        static const QRegularExpression link(QStringLiteral("(?:href)=\"([^\"]+)\""));
        for (auto m = link.globalMatch(html); m.hasNext();) {
            const QString target = m.next().captured(1);
            EXPECT_TRUE(QFile::exists(folder + u'/' + target)) << target.toStdString();
        }
    }
    // Every menu topic must be one of the topics with a shipped page.
    for (int number : Help::MenuTopics())
        EXPECT_TRUE(seen.contains(number)) << number;
    EXPECT_TRUE(Help::PageHtml(1016).isEmpty());
}

// A page on disk that holds the "not written" text is replaced by the shipped page when its topic
// is shown. Menu topic 6 opens nothing, so only two pages are opened, the second being topic 1001
// for menu topic 0.
TEST(Help, APageOfAnEarlierVersionIsReplacedByTheShippedOne)
{
    const QString page = Help::TopicPage(1002);
    ASSERT_FALSE(page.isEmpty());
    ASSERT_TRUE(WriteFileAtomic(page, "<html><p>The help for this topic is not written yet.</p></html>"));
    test::shell().reset();
    EXPECT_TRUE(Help::ShowTopic(1002));
    EXPECT_EQ(ReadBytes(page), toCp1252(Help::PageHtml(1002)));
    EXPECT_FALSE(Help::ShowMenuTopic(6));
    EXPECT_TRUE(Help::ShowMenuTopic(0));
    ASSERT_EQ(test::shell().opened.size(), 2);
    EXPECT_TRUE(test::shell().opened[1].endsWith(QStringLiteral("/topic1001.html")));
}

// acquire returns true again for the holder, and another QLockFile cannot lock meanwhile. After
// release the other lock wins and acquire fails until that lock is given up.
TEST(SingleInstance, SecondHolderIsRefusedUntilReleased)
{
    ASSERT_TRUE(SingleInstance::acquire());
    EXPECT_TRUE(SingleInstance::acquire());  // the holder asking again
    QLockFile other(SingleInstance::lockPath());
    EXPECT_FALSE(other.tryLock(0));
    SingleInstance::release();
    EXPECT_TRUE(other.tryLock(0));
    EXPECT_FALSE(SingleInstance::acquire());
    other.unlock();
    EXPECT_TRUE(SingleInstance::acquire());
    SingleInstance::release();
}

// A lock file that names a running process but is held by no lock is taken over. release then
// removes the file.
TEST(SingleInstance, ALockFileNoProcessHoldsIsTakenOver)
{
    // What a copy that crashed leaves: the file, naming a process that runs (a
    // number the system gave again, here this very process) but holds no lock.
    SingleInstance::release();
    QFile left(SingleInstance::lockPath());
    ASSERT_TRUE(left.open(QIODevice::WriteOnly | QIODevice::Truncate));
    left.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
               QCoreApplication::applicationName().toUtf8() + '\n');
    left.close();
    EXPECT_TRUE(SingleInstance::acquire());
    QLockFile other(SingleInstance::lockPath());
    EXPECT_FALSE(other.tryLock(0));
    SingleInstance::release();
    EXPECT_FALSE(QFile::exists(SingleInstance::lockPath()));
}

// The IPv4 text follows the /proc/net/route layout and the IPv6 text the ipv6_route layout. A
// default route is counted only when its destination and mask are zero and its flags include up
// (0x1). Headers, short lines and garbage count nothing.
TEST(Dialer, CountsDefaultRoutesThatAreUp)
{
    const QByteArray header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // Flags 0003 include the up bit; the ppp0 line's 0002 lacks it, so that route counts as down.
    const QByteArray v4Default = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const QByteArray v4Down = "ppp0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    // A non-zero destination with a mask is a net route and is not counted.
    const QByteArray v4Net = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    const QByteArray v6Default =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 "
        "00000400 00000002 00000000 00000003     eth0\n";
    // This route's flags 00200200 lack the up bit, so it adds nothing; only the eth0 IPv6 line,
    // with flags 00000003, counts.
    const QByteArray v6Reject =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
        "ffffffff 00000001 00000000 00200200       lo\n";
    struct Case
    {
        const char* name;
        QByteArray v4;
        QByteArray v6;
        int expected;
    };
    const QList<Case> cases{
        {"an IPv4 default route beside a net route", header + v4Default + v4Net, "", 1},
        {"a net route and an IPv6 reject route", header + v4Net, v6Reject, 0},
        {"an IPv4 default route that is down", header + v4Down, "", 0},
        {"IPv4 and IPv6 default routes", header + v4Default, v6Default + v6Reject, 2},
        {"no route tables at all", "", "", 0},
        {"garbage lines", header + "garbage line\n", "short\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Dialer::countDefaultRoutes(c.v4, c.v6), c.expected);
    }
}

// The real probe, installed for this scope by WithDialer, reports that it can neither dial nor
// hang up, and both actions fail.
TEST(Dialer, RealProbeCannotDialWithoutACommand)
{
    Dialer::RouteProbe real;
    test::WithDialer scoped(real);
    EXPECT_FALSE(Dialer::probe().canDial());
    EXPECT_FALSE(Dialer::probe().dial(QStringLiteral("MyISP")));
    EXPECT_FALSE(Dialer::probe().canHangUp());
    EXPECT_FALSE(Dialer::probe().hangUp());
}

// A message box given no title is shown under the program name, which appTitle also returns.
TEST(Dialogs, TitleDefaultsToTheProgramName)
{
    test::dialogs().reset();
    Dialogs::MsgBox(QStringLiteral("Error x"));
    ASSERT_EQ(test::dialogs().shown.size(), 1);
    EXPECT_EQ(test::dialogs().shown[0].title, "Tradewright");
    EXPECT_EQ(Dialogs::appTitle(), "Tradewright");
}

// BusyPointer sets an override cursor, and it is gone after a throw unwinds the guard. release
// hands it back early, with nothing left set once the guard ends. BusyPointer(false) sets none at
// all.
TEST(BusyPointerGuard, GivesThePointerBackOnEveryWayOut)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        BusyPointer busy;
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        throw std::runtime_error("a failing step");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        BusyPointer busy;
        busy.release();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        BusyPointer off(false);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}
