/*
 * Gives each retrieval test a scratch program folder, a loopback HTTP server that every site is
 * redirected to, and a recording main window, then builds Transports and Downloaders on top of
 * them. SetUp and TearDown run in mirrored order, so the application path, site overrides, clock
 * and program state are put back for the next test. The static helpers build pages and replies of
 * exact sizes and read back the server's records, the shown boxes and the error log.
 */
#include "RetrievalFixture.h"

#include "platform/AppPath.h"
#include "platform/Clock.h"
#include "retrieval/CacheFiles.h"
#include "stockdata/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

void RetrievalTest::SetUp()
{
    // Saved before SetAppPath so TearDown can restore it; the cache folders below are then created
    // inside the temporary home.
    m_oldAppPath = AppPath();
    SetAppPath(m_home.path());
    ASSERT_TRUE(CreateCacheFolders(test::catalogue().rows()));
    ResetProgramState();
    test::dialogs().reset();
    // The server must exist before the site overrides, which need its port.
    server = std::make_unique<test::LoopbackHttpServer>();
    for (Site site : Sites::All())
        Sites::Override(site, test::LoopbackHttpServer::host(), server->port());
    // Set before Transports and Downloaders are built, since both are handed this port object.
    port.state.OrigCaption = QStringLiteral("Tradewright 5.0");
    transports = std::make_unique<Transports>(port);
    transports->setWaitLimitMs(5000);
    transports->Inet1.setRequestTimeout(5);
    downloaders = std::make_unique<Downloaders>(test::catalogue(), *transports, port);
}

void RetrievalTest::TearDown()
{
    // Destroyed in reverse build order: Downloaders was built on *transports and goes first.
    downloaders.reset();
    transports.reset();
    server.reset();
    for (Site site : Sites::All())
        Sites::Override(site, QString(), 0);
    Clock::setFixed(QDateTime());
    ResetProgramState();
    SetAppPath(m_oldAppPath);
}

void RetrievalTest::setStocks(const QStringList& symbols)
{
    for (int i = 0; i < symbols.size(); ++i)
        Stocks()[std::size_t(i)].Symbol = symbols[i];
    StockCount() = std::int16_t(symbols.size());
}

QString RetrievalTest::cachePath(const QString& name) const
{
    return CacheFolder() + name;
}

QByteArray RetrievalTest::readCache(const QString& name) const
{
    QFile f(cachePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void RetrievalTest::writeCache(const QString& name, const QByteArray& bytes) const
{
    QFile f(cachePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString RetrievalTest::requestTarget(int i) const
{
    const QStringList paths = server->requestPaths();
    if (i < 0 || i >= paths.size())
        return QString();
    QString target = paths[i];
    // Socket requests carry an absolute target, so the loopback origin with this server's port is
    // cut off and plain paths can be compared.
    const QString origin = QStringLiteral("http://127.0.0.1:") + QString::number(server->port());
    if (target.startsWith(origin))
        target = target.mid(origin.size());
    return target;
}

void RetrievalTest::runDownloader(const char* procedure)
{
    EXPECT_TRUE(downloaders->RunUpdateItem(test::updateItemOf(QLatin1String(procedure)))) << procedure;
}

QByteArray RetrievalTest::page(int n)
{
    QByteArray body = "<html>";
    // Example: n = 3000 gives 6 + 2987 + 7 bytes; below 13 no filler is added and left(n) cuts the
    // 13-byte shell short.
    body += QByteArray(qMax(0, n - 13), 'x');
    body += "</html>";
    return body.left(n);
}

QString RetrievalTest::failureBox(const QStringList& hostLines)
{
    return (hostLines.size() == 1 ? QStringLiteral("This host failed in this update:\n")
                                  : QStringLiteral("These hosts failed in this update:\n")) +
           hostLines.join(u'\n');
}

QStringList RetrievalTest::shownPrompts()
{
    QStringList out;
    for (const auto& shown : test::dialogs().shown)
        out << shown.prompt;
    return out;
}

RetrievalTest::LoggedRequests RetrievalTest::loggedRequests(const QString& log, const QString& words,
                                                            const QString& start)
{
    // The words come first, then an optional "N requests (the first: " part that captures N, then
    // the start text; escape() keeps dots and brackets literal.
    const QRegularExpression line(QStringLiteral("Description:   ") + QRegularExpression::escape(words) +
                                  QStringLiteral("(?:(\\d+) requests \\(the first: )?") +
                                  QRegularExpression::escape(start));
    LoggedRequests found;
    for (const QRegularExpressionMatch& m : line.globalMatch(log)) {
        ++found.lines;
        // A line without the count part leaves capture 1 empty and counts as one request; "3
        // requests (the first: …" adds 3.
        found.requests += m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
    }
    return found;
}

QByteArray RetrievalTest::rawReply(int n)
{
    // The header is 44 bytes, so rawReply(998) is the header followed by page(954).
    QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";
    return head + page(n - head.size());
}
