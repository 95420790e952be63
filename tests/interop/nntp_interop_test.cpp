// The news reader against INN 2.7 from Debian 12 (unpacked by scripts/interop-servers,
// never installed), run as the test's own process on a loopback port with a private
// config and every file in a temporary folder. It keeps Debian's default setup:
// readers are greeted in transit mode and served only after MODE READER. The test
// posts three articles through the server (a UTF-8 one with an encoded-word subject
// and dot lines, a Latin-9 one), cancels the first, so the group keeps its low mark 1
// with no article 1, and reads everything back through NntpSession and the window.
// It then streams 5,000 articles into tw.big as a feeding peer does (TAKETHIS), and
// posts articles in quoted-printable, base64 and MIME parts (tests/fixtures/news/mime)
// to tw.mime and tw.big, read back decoded: in tw.mime after the walk of their
// headers, in tw.big from the overview. tw.long holds a format=flowed article (as most
// current readers post) and one of 4 MB in base64 that decodes into a single line.
// INN runs as the user news: started by root, it becomes news itself, and its folder is
// handed to news first. news comes from the test's private user list (nss_wrapper), not
// from the machine's, where news may have other ids or none at all.
#include "InteropServer.h"

#include "IsolatedStore.h"
#include "MimeEncodings.h"
#include "ScriptedLineServer.h"

#include "FixtureFiles.h"

#include "platform/FlexGrid.h"
#include "services/News.h"
#include "services/NntpSession.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTextBlock>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

using test::ScriptedLineServer;

const QString kBodyUtf8 =
    QStringLiteral("Prix: 12,50 \u20ac \u2014 Z\u00fcrich\r\n.a dot line\r\n.\r\nGr\u00fc\u00dfe");
const QString kBodyLatin9 = QStringLiteral("Le caf\u00e9 co\u00fbte 3 \u20ac");
constexpr int kBigGroup = 5000;
// A flowed article with delsp=yes, a quote, a stuffed line and a signature, and the
// text a reader shows of it.
const QByteArray kFlowed = "Die Aktie ist heute  \nstark gestiegen, der Kurs wurde umgebro \nchen.\n\n"
                           "> Ein Zitat, das  \n> weitergeht.\n\n From here on\n-- \nAnn";
const QString kUnflowed = QStringLiteral("Die Aktie ist heute stark gestiegen, der Kurs wurde umgebrochen.\n\n"
                                         "> Ein Zitat, das weitergeht.\n\nFrom here on\n-- \nAnn");

// About 3 MB of text without a line end: 4 MB in base64.
QByteArray bigText()
{
    QByteArray text;
    while (text.size() < 3 * 1024 * 1024)
        text += "Kurs 12,50 \xe2\x82\xac, Umsatz steigt; ";
    return text;
}


const char* const kMimeArticles[] = {"qp_utf8.txt", "base64_latin9.txt", "multipart_attachment.txt", "html_only.txt",
                                     "nested.txt"};

// A fixture article's body as the reader shows it, read here from the file itself.
QString shownFixture(const char* name)
{
    const QByteArray article = test::fixture(QStringLiteral("news/mime/") + QString::fromLatin1(name));
    const qsizetype blank = article.indexOf("\r\n\r\n");
    QList<QByteArray> header;
    for (const QByteArray& line : article.left(blank).split('\n'))
        header << line.trimmed();
    return NewsText::Body(article.mid(blank + 4).chopped(2), NewsText::Mime::Of(header));
}

// A blocking line client for the fixture's own talk with the server (INN runs in its
// own process, so waiting here is safe).
class LineClient
{
public:
    bool open(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return m_socket.waitForConnected(5000);
    }
    QByteArray line()
    {
        while (!m_socket.canReadLine())
            if (!m_socket.waitForReadyRead(5000))
                return QByteArray();
        return m_socket.readLine().trimmed();
    }
    QByteArray ask(const QByteArray& command)
    {
        m_socket.write(command + "\r\n");
        return line();
    }
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    // POST of an article (header and body lines joined by CR LF, dot-stuffed here).
    QByteArray post(const QByteArray& head, const QByteArray& body)
    {
        const QByteArray go = ask("POST");
        if (!go.startsWith("340"))
            return go;
        QByteArray text = head + "\r\n\r\n";
        for (const QByteArray& l : body.split('\n'))
            text += (l.startsWith('.') ? "." : "") + l + "\r\n";
        m_socket.write(text + ".\r\n");
        return line();
    }

private:
    QTcpSocket m_socket;
};

// Gives the folder and everything in it to news, whom INN runs as.
bool handOver(const QString& dir, const interop::PrivateUsers& users)
{
    if (users.uid == geteuid())
        return true;
    bool ok = lchown(QFile::encodeName(dir).constData(), users.uid, users.gid) == 0;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = lchown(QFile::encodeName(it.next()).constData(), users.uid, users.gid) == 0 && ok;
    return ok;
}

// The one INN of this test program: started by the first test that needs it, with the
// articles posted and the first cancelled, and stopped after the last.
struct Inn
{
    QTemporaryDir dir;
    interop::ServerProcess process;
    interop::PrivateUsers users;
    quint16 port = 0;
    QString failure;  // why it could not be had

    // INNCONF names the private inn.conf (never /etc/news/inn.conf), the reader's SASL
    // library looks for its INN.conf in the private etc (never /etc/sasl2).
    QHash<QString, QString> environment() const
    {
        const QString r = interop::root();
        QHash<QString, QString> env = users.environment();
        env.insert(QStringLiteral("INNCONF"), dir.filePath(QStringLiteral("etc/inn.conf")));
        env.insert(QStringLiteral("SASL_CONF_PATH"), dir.filePath(QStringLiteral("etc")));
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), r + "/usr/lib/news:" + r + "/usr/lib/x86_64-linux-gnu:" + r +
                                                          "/lib/x86_64-linux-gnu:" + r + "/usr/lib");
        return env;
    }

    bool start()
    {
        const QString conf = interop::confPath(QStringLiteral("inn2")) + u'/';
        port = interop::freePort();
        if (!dir.isValid() || port == 0)
            return fail(QStringLiteral("no folder or port"));
        for (const char* sub : {"etc", "db", "filter", "run", "log", "http", "spool/tmp", "spool/articles",
                                "spool/overview", "spool/incoming", "spool/outgoing", "spool/archive"})
            QDir().mkpath(dir.filePath(QString::fromLatin1(sub)));
        const QHash<QString, QString> values{{QStringLiteral("PORT"), QString::number(port)},
                                             {QStringLiteral("DIR"), dir.path()},
                                             {QStringLiteral("ROOT"), interop::root()}};
        for (const char* name :
             {"inn.conf", "incoming.conf", "newsfeeds", "readers.conf", "storage.conf", "expire.ctl"}) {
            QFile file(conf + QString::fromLatin1(name));
            if (!file.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("no template ") + file.fileName());
            interop::writeConfig(dir.filePath(QStringLiteral("etc")), QString::fromLatin1(name),
                                 QString::fromUtf8(file.readAll()), values);
        }
        for (const char* name : {"active", "newsgroups"})
            if (!QFile::copy(conf + QString::fromLatin1(name), dir.filePath(QStringLiteral("db/")) + name))
                return fail(QStringLiteral("no ") + QString::fromLatin1(name));
        QFile(dir.filePath(QStringLiteral("db/active.times"))).open(QIODevice::WriteOnly);
        QFile(dir.filePath(QStringLiteral("db/history"))).open(QIODevice::WriteOnly);
        users = interop::privateUsers(dir.filePath(QStringLiteral("users")), {QStringLiteral("news")});
        // INN's tools drop from root to news themselves: the folder is theirs first.
        if (!handOver(dir.path(), users))
            return fail(QStringLiteral("the folder could not be given to news"));
        // An empty history database, small.
        interop::ServerProcess makedbz;
        if (!makedbz.start(QStringLiteral("usr/lib/news/bin/makedbz"),
                           {QStringLiteral("-i"), QStringLiteral("-o"), QStringLiteral("-s"), QStringLiteral("100")},
                           environment(), dir.filePath(QStringLiteral("db"))) ||
            !makedbz.finish(15000))
            return fail(QStringLiteral("makedbz: ") + makedbz.error() + u' ' +
                        QString::fromLocal8Bit(makedbz.output()));
        // In the foreground, as the test's child; innd drops from root to news itself.
        if (!process.start(QStringLiteral("usr/lib/news/bin/innd"), {QStringLiteral("-f")}, environment(),
                           dir.path()) ||
            !process.waitForPort(port))
            return fail(QStringLiteral("innd: ") + process.error() + u' ' + QString::fromLocal8Bit(process.output()));
        return post() && feed() && postMime() && postLong();
    }

    // The flowed article and the big one, to tw.long.
    bool postLong()
    {
        LineClient news;
        if (!news.open(port) || !news.line().startsWith("200") || !news.ask("MODE READER").startsWith("200"))
            return fail(QStringLiteral("no reader for the long articles"));
        const QByteArray head = "From: Ann Example <ann@tw.test>\r\nNewsgroups: tw.long\r\nMIME-Version: 1.0\r\n";
        const QList<QPair<QByteArray, QByteArray>> articles = {
            {head + "Subject: Flowed\r\nContent-Type: text/plain; charset=UTF-8; format=flowed; delsp=yes\r\n"
                    "Content-Transfer-Encoding: 8bit",
             kFlowed},
            {head + "Subject: Big base64\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                    "Content-Transfer-Encoding: base64",
             test::Base64Lines(bigText(), "\n")},
        };
        for (const auto& [fields, body] : articles) {
            const QByteArray answer = news.post(fields, body);
            if (!answer.startsWith("240"))
                return fail(QStringLiteral("POST refused: ") + QString::fromLatin1(answer));
        }
        for (int i = 0; i < 200; ++i) {
            if (news.ask("GROUP tw.long") == "211 2 1 2 tw.long")
                return true;
            QThread::msleep(50);
        }
        return fail(QStringLiteral("tw.long did not become 211 2 1 2"));
    }

    bool post()
    {
        LineClient news;
        if (!news.open(port))
            return fail(QStringLiteral("no connection"));
        const QByteArray greeting = news.line();
        // Debian's default: a reader from this machine is greeted in transit mode.
        if (!greeting.contains("transit mode") || !news.ask("GROUP tw.test").startsWith("401"))
            return fail(QStringLiteral("not greeted in transit mode: ") + QString::fromLatin1(greeting));
        if (!news.ask("MODE READER").startsWith("200"))
            return fail(QStringLiteral("MODE READER refused"));
        const QByteArray from = "From: Ann Example <ann@tw.test>\r\nNewsgroups: tw.test\r\n";
        const QByteArray mime = "\r\nMIME-Version: 1.0\r\nContent-Transfer-Encoding: 8bit";
        const QList<QPair<QByteArray, QByteArray>> articles = {
            {from + "Subject: First article\r\nMessage-ID: <first@tw.test>", "Hello first"},
            {from + "Subject: =?UTF-8?Q?Z=C3=BCrich_prices?=\r\nMessage-ID: <second@tw.test>" + mime +
                 "\r\nContent-Type: text/plain; charset=UTF-8",
             QString(kBodyUtf8).remove(u'\r').toUtf8()},
            {from + "Subject: =?ISO-8859-15?B?Q2Fm6SDgIDMgpA==?=\r\nMessage-ID: <third@tw.test>" + mime +
                 "\r\nContent-Type: text/plain; charset=ISO-8859-15",
             "Le caf\xe9 co\xfbte 3 \xa4"},
            {from + "Subject: cmsg cancel <first@tw.test>\r\nControl: cancel <first@tw.test>", "cancel"},
        };
        for (const auto& [head, body] : articles) {
            const QByteArray answer = news.post(head, body);
            if (!answer.startsWith("240"))
                return fail(QStringLiteral("POST refused: ") + QString::fromLatin1(answer));
        }
        // The cancel leaves the low mark where it was.
        for (int i = 0; i < 100; ++i) {
            if (news.ask("GROUP tw.test") == "211 2 1 3 tw.test")
                return true;
            QThread::msleep(50);
        }
        return fail(QStringLiteral("the group did not become 211 2 1 3"));
    }

    // 5,000 articles into tw.big, streamed as a feeding peer does (MODE STREAM and
    // TAKETHIS on a connection in transit mode), a hundred at a time before their answers.
    bool feed()
    {
        LineClient peer;
        if (!peer.open(port) || !peer.line().startsWith("200") || !peer.ask("MODE STREAM").startsWith("203"))
            return fail(QStringLiteral("no streaming feed"));
        const QByteArray date = QDateTime::currentDateTimeUtc().toString(Qt::RFC2822Date).toLatin1();
        for (int first = 1; first <= kBigGroup; first += 100) {
            QByteArray batch;
            const int last = std::min(kBigGroup, first + 99);
            for (int n = first; n <= last; ++n) {
                const QByteArray id = "<big" + QByteArray::number(n) + "@tw.test>";
                batch += "TAKETHIS " + id +
                         "\r\nPath: feeder.tw.test!not-for-mail\r\nFrom: Bo <bo@tw.test>\r\n"
                         "Newsgroups: tw.big\r\nSubject: Big number " +
                         QByteArray::number(n) + "\r\nMessage-ID: " + id + "\r\nDate: " + date + "\r\n\r\nBody " +
                         QByteArray::number(n) + "\r\n.\r\n";
            }
            peer.send(batch);
            for (int n = first; n <= last; ++n) {
                const QByteArray answer = peer.line();
                if (!answer.startsWith("239"))
                    return fail(QStringLiteral("TAKETHIS refused: ") + QString::fromLatin1(answer));
            }
        }
        return true;
    }

    // The articles of tests/fixtures/news/mime, to tw.mime and tw.big (after its 5,000),
    // in the fixtures' order.
    bool postMime()
    {
        LineClient news;
        if (!news.open(port) || !news.line().startsWith("200") || !news.ask("MODE READER").startsWith("200"))
            return fail(QStringLiteral("no reader for the MIME articles"));
        for (const char* name : kMimeArticles) {
            QByteArray article = test::fixture(QStringLiteral("news/mime/") + QString::fromLatin1(name));
            article.replace("\r\n", "\n");
            const qsizetype blank = article.indexOf("\n\n");
            const QByteArray head = article.left(blank).replace("\n", "\r\n") +
                                    "\r\nNewsgroups: tw.mime,tw.big\r\nMessage-ID: <" + name + "@tw.test>";
            const QByteArray answer = news.post(head, article.mid(blank + 2).chopped(1));
            if (!answer.startsWith("240"))
                return fail(QStringLiteral("POST refused: ") + QString::fromLatin1(answer));
        }
        const QByteArray expected = "211 " + QByteArray::number(kBigGroup + std::size(kMimeArticles)) + " 1 " +
                                    QByteArray::number(kBigGroup + std::size(kMimeArticles)) + " tw.big";
        for (int i = 0; i < 200; ++i) {
            if (news.ask("GROUP tw.big") == expected)
                return true;
            QThread::msleep(50);
        }
        return fail(QStringLiteral("tw.big did not become ") + QString::fromLatin1(expected));
    }

    bool fail(const QString& why)
    {
        failure = why;
        return false;
    }
};

class NntpInteropTest : public IsolatedStore
{
protected:
    static void TearDownTestSuite() { s_inn.reset(); }

    void SetUp() override
    {
        IsolatedStore::SetUp();
        TW_NEED_SERVER("usr/lib/news/bin/innd");
        if (!s_inn) {
            s_inn = std::make_unique<Inn>();
            s_inn->start();
        }
        ASSERT_TRUE(s_inn->failure.isEmpty()) << s_inn->failure.toStdString();
    }

    static QString address() { return QStringLiteral("127.0.0.1:%1").arg(s_inn->port); }

    static inline std::unique_ptr<Inn> s_inn;
};

TEST_F(NntpInteropTest, TheSessionListsGroupsAndReadsIntactArticlesPastAStaleLowMark)
{
    NntpSession session;
    QStringList groups, articles, statuses, bodies;
    QList<QStringList> rows;
    QObject::connect(&session, &NntpSession::groupsAdded, [&](const QStringList& g) { groups << g; });
    QObject::connect(&session, &NntpSession::articleAdded, [&](const QString& a) { articles << a; });
    QObject::connect(&session, &NntpSession::statusChanged, [&](const QString& s) { statuses << s; });
    QObject::connect(&session, &NntpSession::bodyChanged, [&](const QString& b) { bodies << b; });
    QObject::connect(&session, &NntpSession::headerRow, [&](const QStringList& r) { rows << r; });
    session.NewsServer = address();
    ASSERT_TRUE(session.Connect());
    // Asked for before the transit-mode greeting is read: both wait for MODE READER.
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return session.NewsConnected; }));
    session.List();
    session.Group(QStringLiteral("tw.test"));
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return statuses.last().startsWith("Downloaded"); }))
        << statuses.join(" | ").toStdString();
    EXPECT_TRUE(statuses.contains("List Download"));
    for (const char* name : {"tw.test", "control", "control.cancel", "junk"})
        EXPECT_TRUE(groups.contains(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(statuses.contains("Downloading Header Number 1 to 3"));
    EXPECT_EQ(statuses.last(), "Downloaded Header Number 1 to 3: 2 articles");
    EXPECT_EQ(session.GroupCount, "2");
    EXPECT_EQ(articles, (QStringList{QStringLiteral("2 - Subject: Z\u00fcrich prices"),
                                     QStringLiteral("3 - Subject: Caf\u00e9 \u00e0 3 \u20ac")}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1], QStringLiteral("Z\u00fcrich prices"));
    EXPECT_EQ(rows[0][3], "Ann Example <ann@tw.test>");
    EXPECT_TRUE(rows[0][4].isEmpty());  // INN adds no Lines header
    EXPECT_EQ(rows[0][5], "2");
    EXPECT_FALSE(rows[0][2].isEmpty());

    session.Body(QStringLiteral("2"));
    session.Body(QStringLiteral("3"));
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return bodies.size() == 2; }));
    EXPECT_EQ(bodies[0], kBodyUtf8);
    EXPECT_EQ(bodies[1], kBodyLatin9);
    session.Body(QStringLiteral("1"));  // cancelled
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return bodies.size() == 3; }));
    EXPECT_TRUE(statuses.last().startsWith("423 ")) << statuses.last().toStdString();
    session.Disconnect();
}

TEST_F(NntpInteropTest, TheWindowListsTheServersGroupsAndShowsAnArticle)
{
    News w;
    w.session().NewsServer = address();
    w.cmdConnect_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().NewsConnected; }));
    const int before = w.List1->count();
    test::dialogs().msgAnswers.enqueue(Dialogs::vbYes);
    w.cmdServerList_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.StatusBar1->text() == "List Download"; }))
        << w.StatusBar1->text().toStdString();
    QStringList listed;
    for (int i = before; i < w.List1->count(); ++i)
        listed << w.List1->item(i)->text();
    ASSERT_TRUE(listed.contains("tw.test")) << listed.join(' ').toStdString();
    w.List1->setCurrentRow(before + int(listed.indexOf("tw.test")));
    w.List1_DblClick();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !w.session().walking() && w.FG().Rows() == 4; }))
        << w.StatusBar1->text().toStdString();
    EXPECT_EQ(w.StatusBar1->text(), "Downloaded Header Number 1 to 3: 2 articles");
    EXPECT_EQ(w.FG().TextMatrix(2, 1), QStringLiteral("Z\u00fcrich prices"));
    EXPECT_EQ(w.FG().TextMatrix(3, 1), QStringLiteral("Caf\u00e9 \u00e0 3 \u20ac"));
    EXPECT_EQ(w.List2->count(), 2);
    w.FG().setRow(2);
    w.FG().setCol(1);
    w.FG_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !w.Text2->toPlainText().isEmpty(); }));
    EXPECT_EQ(w.Text2->toPlainText(), QString(kBodyUtf8).replace("\r\n", "\n"));
    w.cmdDisconnect_Click();
}

// The version check pointed at the news server: its greeting is no HTTP reply.
TEST_F(NntpInteropTest, TheVersionCheckPointedAtINNEndsOnItsGreeting)
{
    interop::expectTheVersionCheckEndsOnTheGreeting(s_inn->port);
}

// A group of 5,000 articles and more: after the first headers the rest comes from the
// server's overview in one command, every article listed once, in order; an article
// listed from the overview is fetched whole and shown decoded.
TEST_F(NntpInteropTest, TheSessionListsABigGroupFromTheOverview)
{
    NntpSession session;
    QStringList statuses, commands, bodies;
    QList<QStringList> rows;
    QObject::connect(&session, &NntpSession::statusChanged, [&](const QString& s) { statuses << s; });
    QObject::connect(&session, &NntpSession::commandSent, [&](const QString& c) { commands << c; });
    QObject::connect(&session, &NntpSession::bodyChanged, [&](const QString& b) { bodies << b; });
    QObject::connect(&session, &NntpSession::headerRow, [&](const QStringList& r) { rows << r; });
    session.NewsServer = address();
    ASSERT_TRUE(session.Connect());
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return session.isReady(); }));
    session.Group(QStringLiteral("tw.big"));
    ASSERT_TRUE(ScriptedLineServer::waitUntil(
        [&] { return !statuses.isEmpty() && statuses.last().startsWith("Downloaded"); }, 60000))
        << statuses.join(" | ").toStdString();
    const int total = kBigGroup + int(std::size(kMimeArticles));
    EXPECT_EQ(statuses.last(), QStringLiteral("Downloaded Header Number 1 to %1: %1 articles").arg(total));
    ASSERT_EQ(rows.size(), total);
    for (int i = 0; i < kBigGroup; ++i)
        if (rows[i][5] != QString::number(i + 1) || rows[i][1] != QStringLiteral("Big number %1").arg(i + 1)) {
            ADD_FAILURE() << "row " << i << ": " << rows[i].join(" | ").toStdString();
            break;
        }
    EXPECT_EQ(rows[kBigGroup][1], "Kurs");
    EXPECT_TRUE(commands.contains(QStringLiteral("OVER 1-%1").arg(total))) << commands.join(" | ").toStdString();
    EXPECT_LE(commands.count("HEAD"), NntpSession::WalkedBeforeOverview);

    commands.clear();
    for (int i = 0; i < int(std::size(kMimeArticles)); ++i)
        session.Body(QString::number(kBigGroup + 1 + i));
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return bodies.size() == int(std::size(kMimeArticles)); }));
    EXPECT_TRUE(commands.first().startsWith("ARTICLE ")) << commands.first().toStdString();
    for (int i = 0; i < int(std::size(kMimeArticles)); ++i)
        EXPECT_EQ(bodies[i], shownFixture(kMimeArticles[i])) << kMimeArticles[i];
    session.Disconnect();
}

// The MIME articles through the window: their group is walked, each body fetched with
// BODY and read by the fields of the header the walk read.
TEST_F(NntpInteropTest, TheWindowShowsMimeArticlesDecoded)
{
    News w;
    w.session().NewsServer = address();
    w.cmdConnect_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().isReady(); }));
    w.List1->addItem(QStringLiteral("tw.mime"));
    w.List1->setCurrentRow(w.List1->count() - 1);
    w.List1_DblClick();
    const int count = int(std::size(kMimeArticles));
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !w.session().walking() && w.FG().Rows() == 2 + count; }))
        << w.StatusBar1->text().toStdString();
    const QStringList expected{
        QStringLiteral("Kurs 12,50 \u20ac f\u00fcr die Aktie"),
        QStringLiteral("Le caf\u00e9 co\u00fbte 3 \u20ac"),
        QStringLiteral("[Part: application/pdf \"report.pdf\", 1,280 bytes]"),
        QStringLiteral("Price & volume: 12,50 \u20ac"),
        QStringLiteral("[Part: image/png \"K\u00fcrve 1.png\", 8 bytes]"),
    };
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(kMimeArticles[i]);
        w.Text2->clear();
        w.FG().setRow(2 + i);
        w.FG().setCol(1);
        w.FG_Click();
        ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !w.Text2->toPlainText().isEmpty(); }));
        EXPECT_EQ(w.Text2->toPlainText(), shownFixture(kMimeArticles[i]).replace("\r\n", "\n"));
        EXPECT_TRUE(w.Text2->toPlainText().contains(expected[i])) << w.Text2->toPlainText().toStdString();
    }
    w.cmdDisconnect_Click();
}

// Articles as current readers write them, through the window: a flowed one shows its
// paragraphs unflowed, and one of 4 MB in base64 that decodes into one line of 3 MB
// shows whole, in lines the body box lays out at once.
TEST_F(NntpInteropTest, TheWindowShowsAFlowedAndABigBase64Article)
{
    News w;
    w.show();
    w.session().NewsServer = address();
    w.cmdConnect_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return w.session().isReady(); }));
    w.List1->addItem(QStringLiteral("tw.long"));
    w.List1->setCurrentRow(w.List1->count() - 1);
    w.List1_DblClick();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !w.session().walking() && w.FG().Rows() == 4; }))
        << w.StatusBar1->text().toStdString();
    EXPECT_EQ(w.FG().TextMatrix(2, 1), "Flowed");
    w.FG().setRow(2);
    w.FG_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return !w.bodyText().isEmpty(); }));
    EXPECT_EQ(w.bodyText(), kUnflowed);

    bool shown = false;
    QObject::connect(&w, &News::bodyShown, [&shown] { shown = true; });
    w.FG().setRow(3);
    w.FG_Click();
    ASSERT_TRUE(ScriptedLineServer::waitUntil([&] { return shown; }, 60000)) << w.StatusBar1->text().toStdString();
    EXPECT_TRUE(w.bodyText() == QString::fromUtf8(bigText()));
    int longest = 0;
    for (QTextBlock b = w.Text2->document()->begin(); b.isValid(); b = b.next())
        longest = std::max(longest, b.length() - 1);
    EXPECT_LE(longest, NewsText::MaxBoxLine);
    w.cmdDisconnect_Click();
}

}  // namespace
