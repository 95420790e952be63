// The news reader listing a group, and its group list at its caps.
//
// BM_ListGroup/N/over: a group of N articles listed by the reader from a news server
// on 127.0.0.1 that answers every command 20 ms after it came (a far server's round
// trip), with the overview (over = 1: OVER) or without it (over = 0: the walk of one
// STAT, HEAD and NEXT per article). Target: 5,000 articles within 5 s with the
// overview. The walk is timed on 100 articles and its time per article scaled to
// 5,000 (the whole walk would take minutes).
//
// BM_OverviewRoad: a shown reader window (1024 x 700, its Messages tab up), connected
// through its socket to a news server on 127.0.0.1 (in threads of its own, answering at
// once) whose group holds 100,000 articles, lists the group (List Group): the first
// headers one by one, then the whole overview, 100,000 lines in pieces of 10,000. The
// road ends when the status says every article was listed and the grid has painted
// since. Timed per pass: the road (wall, and CPU of the program's thread alone), the
// time after the server's last byte, and the longest turn of the event loop over the
// road (a 1 ms timer's longest gap). Target: no turn over 100 ms. The first pass lists
// into a fresh window, the others list the group again in the same one (the 100,000
// rows before are cleared on the way).
// BM_OverviewRead: the anchor, the same overview replies read from the same server by
// a bare socket that only gathers the bytes.
// The summary gives both in ms, CPU beside wall, the road and its longest turn as a
// ratio to the anchor too, and the machine's load before and after.
//
// The group list: a LIST of 1,000,000 group names of 66 characters (under both caps,
// 1,000,000 names and 64 MiB) read by the reader window, in 64 KB arrivals as a socket
// gives them, into its shown group list, in a process of its own that starts from the
// program's allocator setting. Target: a peak resident size under 300 MB (the whole
// process, Qt included); the rise over the window's own start is printed beside it.
// TW_BENCH_HIDDEN=1 measures the window unshown (the list is not laid out then).
//
//   cmake --build build --target bench_news_listing && build/bench_news_listing
//   (QT_QPA_PLATFORM=xcb DISPLAY=:NN for a real display; offscreen by default)
#include "BenchMain.h"
#include "LoopbackNewsPeer.h"
#include "PeakMemory.h"
#include "WindowRoad.h"

#include "platform/Allocator.h"
#include "platform/AppPath.h"
#include "platform/RegistryStore.h"
#include "platform/FlexGrid.h"
#include "platform/FlexGridView.h"
#include "services/News.h"
#include "services/NntpSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr int kReplyDelayMs = 20;
constexpr int kWalkedArticles = 100;

std::map<std::string, double> g_best;

void record(const std::string& name, double ms)
{
    if (!g_best.count(name) || ms < g_best[name])
        g_best[name] = ms;
}

// A news server with one group of articles 1..count, answering each command
// kReplyDelayMs after it came (several commands under way are each delayed, not queued
// behind one another), with or without the overview.
class SlowNewsServer : public QObject
{
public:
    SlowNewsServer(int count, bool overview) : m_count(count), m_overview(overview)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* client = m_server.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, this, [this, client] { read(client); });
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            later(client, "200 bench news server ready\r\n");
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    void later(QTcpSocket* client, const QByteArray& reply)
    {
        QTimer::singleShot(kReplyDelayMs, Qt::PreciseTimer, client, [client, reply] { client->write(reply); });
    }

    QByteArray header(int n) const
    {
        return "From: Bench <bench@tw.test>\r\nSubject: Article number " + QByteArray::number(n) +
               "\r\nDate: Sat, 12 Dec 2026 11:01:52 -0000\r\nMessage-ID: <" + QByteArray::number(n) +
               "@tw.test>\r\nLines: 12\r\n";
    }

    void read(QTcpSocket* client)
    {
        while (client->canReadLine()) {
            const QByteArray line = client->readLine().trimmed();
            const QList<QByteArray> words = line.split(' ');
            const QByteArray command = words.value(0).toUpper();
            QByteArray reply;
            if (command == "MODE") {
                reply = "201 reader\r\n";
            } else if (command == "GROUP") {
                m_current = 1;
                reply = "211 " + QByteArray::number(m_count) + " 1 " + QByteArray::number(m_count) + " bench\r\n";
            } else if (command == "STAT") {
                m_current = words.value(1).toInt();
                reply = "223 " + QByteArray::number(m_current) + " <x> status\r\n";
            } else if (command == "NEXT") {
                reply = m_current >= m_count ? QByteArray("421 none\r\n")
                                             : "223 " + QByteArray::number(++m_current) + " <x> status\r\n";
            } else if (command == "HEAD") {
                reply = "221 " + QByteArray::number(m_current) + " <x> head\r\n" + header(m_current) + ".\r\n";
            } else if (command == "OVER" && m_overview) {
                const QList<QByteArray> range = words.value(1).split('-');
                reply = "224 overview\r\n";
                for (int n = range.value(0).toInt(); n <= std::min(m_count, range.value(1).toInt()); ++n)
                    reply += QByteArray::number(n) + "\tArticle number " + QByteArray::number(n) +
                             "\tBench <bench@tw.test>\tSat, 12 Dec 2026 11:01:52 -0000\t<" + QByteArray::number(n) +
                             "@tw.test>\t\t1500\t12\r\n";
                reply += ".\r\n";
            } else {
                reply = "500 What?\r\n";
            }
            later(client, reply);
        }
    }

    QTcpServer m_server;
    int m_count;
    bool m_overview;
    int m_current = 0;
};

void BM_ListGroup(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool overview = state.range(1) != 0;
    for (auto _ : state) {
        SlowNewsServer server(count, overview);
        NntpSession session;
        int rows = 0;
        QString status;
        QObject::connect(&session, &NntpSession::headerRow, [&rows] { ++rows; });
        QObject::connect(&session, &NntpSession::statusChanged, [&status](const QString& s) { status = s; });
        session.NewsServer = server.address();
        session.Connect();
        QEventLoop loop;
        QTimer poll;
        const QMetaObject::Connection greeted = QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (session.isReady() || !session.NewsConnected)
                loop.quit();
        });
        poll.start(1);
        if (!session.isReady())
            loop.exec();
        QObject::disconnect(greeted);
        QElapsedTimer timer;
        timer.start();
        session.Group(QStringLiteral("bench"));
        const auto ended = [&] {
            return status.startsWith(QLatin1String("Downloaded Header Number")) || !session.NewsConnected ||
                   timer.elapsed() > 600000;
        };
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (ended())
                loop.quit();
        });
        if (!ended())
            loop.exec();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (rows != count || !status.startsWith(QLatin1String("Downloaded Header Number"))) {
            state.SkipWithError(("not every article was listed: " + status.toStdString()).c_str());
            return;
        }
        record((overview ? "over" : "walk") + std::to_string(count), ms);
        session.Disconnect();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ListGroup)
    ->Args({5000, 1})
    ->Args({kWalkedArticles, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// ---- a group of 100,000 articles from its overview, from the socket to the paint ---

constexpr int kBigGroup = 100000;

// The group alt.bench of kBigGroup articles: its overview lines made once, a piece
// served as a slice of them. Every tenth subject is an encoded word; replies carry
// References.
class BigGroup
{
public:
    BigGroup()
    {
        m_at.reserve(kBigGroup + 2);
        m_at.push_back(0);
        m_at.push_back(0);  // the lines are numbered from 1
        for (int n = 1; n <= kBigGroup; ++n) {
            const QByteArray number = QByteArray::number(n);
            m_lines += number + '\t' + subject(n) + "\tAnn Example <ann" + number +
                       "@bench.test>\tSat, 12 Dec 2026 11:01:52 -0000\t<" + number + "@bench.test>\t" +
                       (n % 3 ? "<r" + number + "@bench.test>" : QByteArray()) + '\t' +
                       QByteArray::number(1500 + n % 1000) + '\t' + QByteArray::number(12 + n % 50) + "\r\n";
            m_at.push_back(m_lines.size());
        }
    }

    static QByteArray subject(int n)
    {
        const QByteArray number = QByteArray::number(n);
        return n % 10 ? "Re: Quarterly figures of company " + number + " and the market"
                      : "=?UTF-8?Q?Z=C3=BCrich_quarterly_figures?= part " + number;
    }

    QByteArray overview(qint64 first, qint64 last) const
    {
        first = std::clamp<qint64>(first, 1, kBigGroup + 1);
        last = std::clamp<qint64>(last, first - 1, kBigGroup);
        if (last < first)
            return "423 No articles in that range\r\n";
        return "224 Overview information follows\r\n" +
               m_lines.mid(m_at[std::size_t(first)], m_at[std::size_t(last + 1)] - m_at[std::size_t(first)]) + ".\r\n";
    }

    QByteArray head(int n) const
    {
        const QByteArray number = QByteArray::number(n);
        return "221 " + number + " <" + number + "@bench.test> head\r\nFrom: Ann Example <ann" + number +
               "@bench.test>\r\nSubject: " + subject(n) +
               "\r\nDate: Sat, 12 Dec 2026 11:01:52 -0000\r\nLines: " + QByteArray::number(12 + n % 50) + "\r\n.\r\n";
    }

    // The commands the reader sends for the overview, in their order.
    static QList<QByteArray> overviewCommands()
    {
        QList<QByteArray> commands;
        for (qint64 first = 1; first <= kBigGroup; first += NntpSession::OverviewChunkRows)
            commands << "OVER " + QByteArray::number(first) + '-' +
                            QByteArray::number(first + NntpSession::OverviewChunkRows - 1);
        return commands;
    }

private:
    QByteArray m_lines;
    std::vector<qsizetype> m_at;
};

const BigGroup& bigGroup()
{
    static const BigGroup group;
    return group;
}

// The news server of the big group. One reader at a time walks it (its current
// article is the server's own).
class BigGroupPeer
{
public:
    QString address() const { return m_server.address(); }
    int port() const { return m_server.port(); }
    double lastByteMs() const { return m_server.lastByteMs(); }

private:
    QByteArray answer(const QByteArray& line)
    {
        const QList<QByteArray> words = line.split(' ');
        const QByteArray command = words.value(0).toUpper();
        if (command == "GROUP") {
            m_current = 1;
            return "211 " + QByteArray::number(kBigGroup) + " 1 " + QByteArray::number(kBigGroup) + " alt.bench\r\n";
        }
        if (command == "STAT") {
            m_current = words.value(1).toInt();
            return "223 " + QByteArray::number(m_current) + " <x> status\r\n";
        }
        if (command == "NEXT")
            return m_current >= kBigGroup ? QByteArray("421 none\r\n")
                                          : "223 " + QByteArray::number(++m_current) + " <x> status\r\n";
        if (command == "HEAD")
            return bigGroup().head(m_current);
        if (command == "OVER") {
            const QList<QByteArray> range = words.value(1).split('-');
            return bigGroup().overview(range.value(0).toLongLong(), range.value(1).toLongLong());
        }
        return "500 What?\r\n";
    }

    int m_current = 0;
    bench::LoopbackNewsPeer m_server{[this](const QByteArray& line) { return answer(line); }};  // last
};

QString bigGroupListed()
{
    return QStringLiteral("Downloaded Header Number 1 to %1: %1 articles").arg(kBigGroup);
}

// The machine's load averages (over 1, 5 and 15 minutes).
std::string loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return (fields.value(0) + ' ' + fields.value(1) + ' ' + fields.value(2)).toStdString();
}

std::string g_loadBefore, g_loadAfter;

// The whole group in the window, in order: the article list, the grid's rows and the
// Lines cells the overview counted.
bool listedWhole(News& w)
{
    const FlexGrid& g = w.FG();
    if (w.List2->count() != kBigGroup || g.Rows() != g.FixedRows() + 1 + kBigGroup)
        return false;
    for (const int n : {1, 9, 10, 5000, kBigGroup / 2, kBigGroup - 1, kBigGroup}) {
        const int row = g.FixedRows() + n;
        if (g.TextMatrix(row, 5) != QString::number(n) || g.TextMatrix(row, 4) != QString::number(12 + n % 50) ||
            !w.List2->item(n - 1)->text().startsWith(QString::number(n) + QStringLiteral(" - Subject: ")))
            return false;
    }
    return true;
}

void BM_OverviewRoad(benchmark::State& state)
{
    bigGroup();
    BigGroupPeer peer;
    bench::Home home;
    WriteFileAtomic(AppPath() + QStringLiteral("/Server.lst"), "alt.bench\r\n");
    News window;
    if (!bench::ShowConnected(window, peer.address())) {
        state.SkipWithError("the reader did not connect");
        return;
    }
    NntpSession& s = window.session();
    double listedAt = -1;
    bench::PaintWatch painted(window.FGView->viewport());
    QObject::connect(&s, &NntpSession::statusChanged, [&](const QString& text) {
        if (text == bigGroupListed()) {
            listedAt = bench::nowMs();
            painted.arm();
        }
    });
    bench::settle();
    for (auto _ : state) {
        listedAt = -1;
        bench::StallWatch turns;
        const double cpu = bench::threadCpuMs(), start = bench::nowMs();
        turns.start();
        window.List1->setCurrentRow(0);
        window.cmdListGroup_Click();
        const bool ended = bench::waitFor([&] { return listedAt >= 0 && painted.paintedAt() >= listedAt; }, 600000);
        const double end = bench::nowMs();
        const double longest = turns.stop();
        const double used = bench::threadCpuMs() - cpu;
        if (!ended || !listedWhole(window)) {
            state.SkipWithError(("the group was not listed whole: " + window.StatusBar1->text()).toStdString().c_str());
            return;
        }
        bench::note("road", end - start);
        bench::note("road-cpu", used);
        bench::note("after-last", end - peer.lastByteMs());
        bench::note("turn", longest);
        if (qEnvironmentVariableIsSet("TW_BENCH_PASSES"))
            std::fprintf(stderr, "road %.0f (cpu %.0f) after last %.0f longest turn %.0f\n", end - start, used,
                         end - peer.lastByteMs(), longest);
    }
    window.cmdDisconnect_Click();
    bench::settle();
    state.SetItemsProcessed(state.iterations() * kBigGroup);
}

// The anchor: the same overview replies from the same server, gathered by a bare
// socket, one piece after the other as the reader asks for them.
void BM_OverviewRead(benchmark::State& state)
{
    const BigGroup& group = bigGroup();
    BigGroupPeer peer;
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(peer.port()));
    QByteArray got;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { got += socket.readAll(); });
    if (!bench::waitFor([&] { return got.endsWith("\r\n"); })) {
        state.SkipWithError("no greeting");
        return;
    }
    const QList<QByteArray> commands = BigGroup::overviewCommands();
    for (auto _ : state) {
        const double cpu = bench::threadCpuMs(), start = bench::nowMs();
        for (const QByteArray& command : commands) {
            const QList<QByteArray> range = command.mid(5).split('-');
            const qsizetype expected = group.overview(range[0].toLongLong(), range[1].toLongLong()).size();
            got.clear();
            got.reserve(expected);
            socket.write(command + "\r\n");
            if (!bench::waitFor([&] { return got.size() >= expected; })) {
                state.SkipWithError("a reply did not come whole");
                return;
            }
        }
        bench::note("read", bench::nowMs() - start);
        bench::note("read-cpu", bench::threadCpuMs() - cpu);
    }
}

BENCHMARK(BM_OverviewRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_OverviewRoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---- the group list's memory, in a process of its own ------------------------------

constexpr int kGroups = 1000000;
constexpr int kNameLength = 66;

// "alt.bench.0000...0123456": kNameLength characters.
QByteArray groupName(int i)
{
    const QByteArray number = QByteArray::number(i);
    return "alt.bench." + QByteArray(kNameLength - 10 - number.size(), '0') + number;
}

int groupListMemory()
{
    TuneAllocator();  // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "bench_news_listing";
    char* argv[] = {name, nullptr};
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tw-bench-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    QApplication app(argc, argv);
    SetAppPath(home.path() + QStringLiteral("/app"));
    RegistryStore::setFilePath(home.path() + QStringLiteral("/config/Orvane/Tradewright5.ini"));
    const bench::BenchSeams seams;

    News window;
    if (!qEnvironmentVariableIsSet("TW_BENCH_HIDDEN"))
        window.show();
    QCoreApplication::processEvents();
    const test::PeakMemory rise;
    NntpSession& session = window.session();
    session.NewsConnected = true;  // the arrivals come from here, as the socket gives them
    session.setSilenceMs(1 << 30);
    session.setCommandLimitMs(1 << 30);
    session.List();
    QByteArray piece = "215 list of newsgroups follows\r\n";
    for (int i = 0; i < kGroups; ++i) {
        piece += groupName(i) + " 0000012 1 y\r\n";
        if (piece.size() >= 64 * 1024) {
            session.handleData(piece);
            piece.clear();
            QCoreApplication::processEvents();
        }
    }
    session.handleData(piece + ".\r\n");
    // The shown list lays its items out; the last one is scrolled to.
    window.List1->scrollToBottom();
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    long peak = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLong();
    std::printf("groups %d peak_kib %ld rise_kib %ld\n", int(window.List1->count()), peak, rise.growthKiB());
    return window.List1->count() == kGroups ? 0 : 1;
}

QList<QByteArray> g_memoryFigures;
int g_memoryExit = 0;

void measureMemory()
{
    QProcess memory;
    memory.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--group-list-memory")});
    memory.waitForFinished(-1);
    g_memoryFigures = memory.readAllStandardOutput().trimmed().split(' ');
    g_memoryExit = memory.exitCode();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--group-list-memory") == 0)
        return groupListMemory();
    g_loadBefore = loadAverage();
    runWidgetBenchmarks(argc, argv, nullptr, &measureMemory);
    g_loadAfter = loadAverage();

    std::printf("\nFastest pass of each (a reply %d ms after its command):\n", kReplyDelayMs);
    if (g_best.count("over5000"))
        std::printf("  5,000 articles from the overview %9.1f ms  (target < 5000 ms: %s)\n", g_best["over5000"],
                    g_best["over5000"] < 5000 ? "met" : "MISSED");
    const std::string walk = "walk" + std::to_string(kWalkedArticles);
    if (g_best.count(walk))
        std::printf("  %d articles walked one by one %9.1f ms  (5,000 so: about %.0f s)\n", kWalkedArticles,
                    g_best[walk], g_best[walk] / kWalkedArticles * 5000 / 1000);
    const QList<QByteArray>& figures = g_memoryFigures;
    if (figures.size() >= 6) {
        const double peakMb = figures[3].toDouble() / 1024, riseMb = figures[5].toDouble() / 1024;
        std::printf("  group list of %s names of %d characters: peak %.1f MB (the window's start to its end: +%.1f "
                    "MB)  (target < 300 MB: %s)\n",
                    figures[1].constData(), kNameLength, peakMb, riseMb, peakMb < 300 ? "met" : "MISSED");
    } else {
        std::printf("  group list: the measuring process failed (exit %d)\n", g_memoryExit);
    }
    if (bench::median("road") >= 0) {
        const double anchor = bench::median("read"), turn = bench::longest("turn");
        std::printf("\n%d overview lines from the socket to the painted list, ms wall (CPU) and x the anchor's wall;\n"
                    "the read and the road the median of the passes, the time after the last byte and the longest\n"
                    "turn the longest of them (load before %s, after %s):\n",
                    kBigGroup, g_loadBefore.c_str(), g_loadAfter.c_str());
        std::printf("  read (anchor) %7.0f (%7.0f)\n", anchor, bench::median("read-cpu"));
        std::printf("  road          %7.0f (%7.0f)  x%.1f\n", bench::median("road"), bench::median("road-cpu"),
                    bench::median("road") / anchor);
        std::printf("  after last    %7.0f            x%.1f\n", bench::longest("after-last"),
                    bench::longest("after-last") / anchor);
        std::printf("  longest turn  %7.0f            x%.2f  (target < 100 ms: %s)\n", turn, turn / anchor,
                    turn < 100 ? "met" : "MISSED");
    }
    return 0;
}
