// The news reader listing a group, and its group list at its caps.
//
// BM_ListGroup/N/over: a group of N articles listed by the reader from a news server
// on 127.0.0.1 that answers every command 20 ms after it came (a far server's round
// trip), with the overview (over = 1: OVER) or without it (over = 0: the walk of one
// STAT, HEAD and NEXT per article). Target: 5,000 articles within 5 s with the
// overview. The walk is timed on 100 articles and its time per article scaled to
// 5,000 (the whole walk would take minutes).
//
// The group list: a LIST of 1,000,000 group names of 66 characters (under both caps,
// 1,000,000 names and 64 MiB) read by the reader window, in 64 KB arrivals as a socket
// gives them, into its shown group list, in a process of its own that starts from the
// program's allocator setting. Target: a peak resident size under 300 MB (the whole
// process, Qt included); the rise over the window's own start is printed beside it.
// TW_BENCH_HIDDEN=1 measures the window unshown (the list is not laid out then).
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRADEWRIGHT_BENCH=ON
//   cmake --build build-bench --target bench_news_listing && build-bench/bench_news_listing
#include "BenchSeams.h"
#include "PeakMemory.h"

#include "platform/Allocator.h"
#include "platform/AppPath.h"
#include "platform/RegistryStore.h"
#include "services/News.h"
#include "services/NntpSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>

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

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--group-list-memory") == 0)
        return groupListMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::BenchSeams seams;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    QProcess memory;
    memory.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--group-list-memory")});
    memory.waitForFinished(-1);
    const QList<QByteArray> figures = memory.readAllStandardOutput().trimmed().split(' ');

    std::printf("\nFastest pass of each (a reply %d ms after its command):\n", kReplyDelayMs);
    if (g_best.count("over5000"))
        std::printf("  5,000 articles from the overview %9.1f ms  (target < 5000 ms: %s)\n", g_best["over5000"],
                    g_best["over5000"] < 5000 ? "met" : "MISSED");
    const std::string walk = "walk" + std::to_string(kWalkedArticles);
    if (g_best.count(walk))
        std::printf("  %d articles walked one by one %9.1f ms  (5,000 so: about %.0f s)\n", kWalkedArticles,
                    g_best[walk], g_best[walk] / kWalkedArticles * 5000 / 1000);
    if (figures.size() >= 6) {
        const double peakMb = figures[3].toDouble() / 1024, riseMb = figures[5].toDouble() / 1024;
        std::printf("  group list of %s names of %d characters: peak %.1f MB (the window's start to its end: +%.1f "
                    "MB)  (target < 300 MB: %s)\n",
                    figures[1].constData(), kNameLength, peakMb, riseMb, peakMb < 300 ? "met" : "MISSED");
    } else {
        std::printf("  group list: the measuring process failed (exit %d)\n", memory.exitCode());
    }
    return 0;
}
