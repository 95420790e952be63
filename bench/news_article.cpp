// The news reader showing an article at the article cap (8 MB as it comes), however its
// lines decode, from the socket to the painted window.
//
// A news server on 127.0.0.1, in threads of its own, serves one group of one article.
// BM_Road/k: a shown reader window (1024 x 700), connected to it through its socket and
// having listed the group, is clicked on the article of kind k; the road ends when the
// body box holds the whole article (News::bodyShown) and has painted it. Timed per pass:
//   road        from the click (the BODY command) to the painted box, wall and CPU (of
//               the program's thread alone: the server's are not counted)
//   after last  from the server's last byte of the reply to the painted box. Target:
//               under 1 s
//   stall       the longest the event loop went without a turn (a 1 ms timer's longest
//               gap) over the road. Target: under 250 ms
// and the road's stages, each from the end of the one before:
//   received    the reply read, its lines unstuffed and its text decoded (the session's
//               body announced)
//   set         the text in the body box (its paragraphs made, the text set)
//   painted     the box's first paint of the whole article
// The first pass of a window is the dearest (the memory it fills is fresh); the time
// after the last byte and the stall are the longest of the passes, the rest the median.
// TW_BENCH_PASSES=1 prints every pass, with the page faults it took.
// The kinds:
//   0 plain    8 MB of lines of 76 characters, every tenth starting with a dot (stuffed
//              on the wire), no MIME fields: an ordinary long article
//   1 base64   base64 of a text without a line end: 6 MB in one line
//   2 qp       quoted-printable whose soft breaks join 7 MB into one line
//   3 long     lines of 64 KB (the longest a line may come) without a blank
// The parts alone, on the same bytes in the same run:
//   BM_Read/k      the anchor: the same reply read from the same server by a bare socket
//                  that only gathers the bytes
//   BM_Lines/k     the reply's lines cut, unstuffed and gathered by the session, fed from
//                  memory in pieces of 64 KB, with the body decoded at its end
//   BM_Decode/k    the body decoded alone (NewsText::Body)
//   BM_BoxText/k   the decoded text made into the box's paragraphs alone
//                  (NewsText::BoxBlocks)
// The summary prints each figure in ms (CPU beside wall) and as a ratio to the anchor,
// and, from a process of its own per kind, the window's memory at its highest above the
// idle shown window. Target: under 100 MB.
//
//   cmake --build build --target bench_news_article && build/bench_news_article
//   (QT_QPA_PLATFORM=xcb DISPLAY=:NN for a real display; offscreen by default)
#include "BenchMain.h"
#include "LoopbackNewsPeer.h"
#include "MimeEncodings.h"
#include "PeakMemory.h"
#include "WindowRoad.h"

#include "platform/AppPath.h"
#include "platform/FlexGrid.h"
#include "platform/RegistryStore.h"
#include "services/News.h"
#include "services/NewsText.h"
#include "services/NntpSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Home;
using bench::longest;
using bench::median;
using bench::note;
using bench::nowMs;
using bench::PaintWatch;
using bench::settle;
using bench::StallWatch;
using bench::waitFor;

constexpr int kKinds = 4;
const char* const kKindNames[kKinds] = {"plain", "base64", "qp", "long"};

struct Article
{
    QByteArray fields;  // the MIME fields of its header
    QByteArray body;    // its lines joined by CR LF, as the writer wrote them
};

QByteArray sentence()
{
    return "Der Kurs steigt auf 12,50 \xe2\x82\xac und f\xc3\xa4llt wieder; ";
}

QByteArray textOf(qsizetype bytes)
{
    QByteArray text;
    text.reserve(bytes + 64);
    while (text.size() < bytes)
        text += sentence();
    return text + "Ende.";
}

Article article(int kind)
{
    const qsizetype cap = NntpSession::MaxArticleBytes - 4096;
    Article a;
    if (kind == 0) {
        const QByteArray line =
            QByteArray("Die Aktie steigt heute weiter, der Umsatz ist hoch, die Kurse auch. ").leftJustified(76, '.');
        const QByteArray dotted = "." + line.left(75);
        for (int n = 0; a.body.size() + 79 < cap; ++n)
            a.body += (a.body.isEmpty() ? "" : "\r\n") + (n % 10 == 9 ? dotted : line);
    } else if (kind == 1) {
        a.body = test::Base64Lines(textOf(cap / 78 * 76 / 4 * 3 - 64));
        a.fields = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n";
    } else if (kind == 2) {
        a.body = test::SoftBroken(textOf(cap * 3 / 4));
        a.fields = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n";
    } else {
        const QByteArray line(NntpSession::MaxLineBytes, 'x');
        while (a.body.size() + line.size() + 2 < cap)
            a.body += (a.body.isEmpty() ? "" : "\r\n") + line;
    }
    return a;
}

// The body as a server sends it after its status line: each line starting with a dot
// gets another, and a line of one dot ends it.
QByteArray onTheWire(const QByteArray& body)
{
    QByteArray wire;
    wire.reserve(body.size() + body.size() / 64 + 8);
    qsizetype at = 0;
    while (at <= body.size()) {
        qsizetype end = body.indexOf("\r\n", at);
        if (end < 0)
            end = body.size();
        if (body.size() > at && body[at] == '.')
            wire += '.';
        wire.append(body.constData() + at, end - at);
        wire += "\r\n";
        at = end + 2;
    }
    return wire + ".\r\n";
}

const QByteArray kHeader = "Subject: Big\r\nFrom: X <x@bench.test>\r\nDate: Sun, 13 Dec 2026 08:03:41 +0100\r\n";

// The MIME fields of an article's header, as the reader reads them.
NewsText::Mime mimeOf(const Article& a)
{
    QList<QByteArray> header;
    for (const QByteArray& line : a.fields.split('\n'))
        if (!line.trimmed().isEmpty())
            header << line.trimmed();
    return NewsText::Mime::Of(header);
}

// The news server: group alt.bench holds article 7, whose header and body it was
// given. It notes when the last byte of each reply went to the system.
class NewsPeer
{
public:
    NewsPeer(QByteArray fields, QByteArray wireBody)
        : m_head("221 7 <a@bench.test> head\r\n" + kHeader + fields + ".\r\n"),
          m_body("222 7 <a@bench.test> body\r\n" + wireBody)
    {}

    QString address() const { return m_server.address(); }
    int port() const { return m_server.port(); }
    const QByteArray& bodyReply() const { return m_body; }
    // When the last byte of the latest reply (a BODY's on the road) was handed to the
    // system, in ms of the monotonic clock.
    double lastByteMs() const { return m_server.lastByteMs(); }

private:
    QByteArray answer(const QByteArray& line) const
    {
        if (line.startsWith("GROUP "))
            return "211 1 7 7 alt.bench\r\n";
        if (line == "STAT 7")
            return "223 7 <a@bench.test> ok\r\n";
        if (line == "NEXT")
            return "421 no next article\r\n";
        if (line == "HEAD")
            return m_head;
        if (line == "BODY 7")
            return m_body;
        return "500 what?\r\n";
    }

    QByteArray m_head, m_body;
    bench::LoopbackNewsPeer m_server{[this](const QByteArray& line) { return answer(line); }};  // last
};

// A shown reader window, connected to the server through its socket, that has listed
// the group's one article.
class Road
{
public:
    explicit Road(NewsPeer& peer) : m_peer(peer), m_painted(m_window.Text2->viewport())
    {
        m_ok = bench::ShowConnected(m_window, peer.address());
        NntpSession& s = m_window.session();
        s.Group(QStringLiteral("alt.bench"));
        m_ok = m_ok && waitFor([&] { return !s.walking() && m_window.FG().Rows() == 3; });
        m_window.lblNav_Click(1);
        QObject::connect(&s, &NntpSession::bodyChanged, [this] { m_receivedAt = nowMs(); });
        QObject::connect(&m_window, &News::bodyShown, [this] {
            m_shownAt = nowMs();
            m_painted.arm();
        });
        settle();
    }

    struct Pass
    {
        double wall = 0, cpu = 0, afterLast = 0, stall = 0, received = 0, set = 0, painted = 0;
        bool whole = false;
    };

    // The article clicked, arriving, shown and painted.
    Pass read()
    {
        m_window.showBody(QString());
        settle();
        m_receivedAt = m_shownAt = -1;
        m_painted.arm();
        Pass p;
        StallWatch stalls;
        const double cpu = bench::threadCpuMs(), start = nowMs();
        stalls.start();
        m_window.FG().setRow(2);
        m_window.FG_Click();
        p.whole = waitFor([this] { return m_shownAt >= 0 && m_painted.paintedAt() >= m_shownAt; });
        const double end = nowMs();
        p.stall = stalls.stop();
        p.cpu = bench::threadCpuMs() - cpu;
        p.wall = end - start;
        p.afterLast = end - m_peer.lastByteMs();
        p.received = m_receivedAt - start;
        p.set = m_shownAt - m_receivedAt;
        p.painted = m_painted.paintedAt() - m_shownAt;
        p.whole = p.whole && m_window.session().NewsConnected;
        return p;
    }

    bool ready() const { return m_ok; }
    qsizetype shownLength() const { return m_window.bodyText().size(); }

private:
    NewsPeer& m_peer;
    Home m_home;
    News m_window;
    PaintWatch m_painted;
    bool m_ok = false;
    double m_receivedAt = -1, m_shownAt = -1;
};

struct Kind
{
    Article a;
    QByteArray wire;
    NewsText::Mime mime;
    QString decoded;
    qsizetype shown = 0;  // the length of the text as the box gives it back (lines ended by LF)

    explicit Kind(int kind) : a(article(kind)), wire(onTheWire(a.body)), mime(mimeOf(a))
    {
        decoded = NewsText::Body(a.body, mime);
        shown = decoded.size() - decoded.count(QStringLiteral("\r\n"));
    }
};

std::map<int, std::unique_ptr<Kind>> g_kinds;

const Kind& kindOf(int kind)
{
    auto& k = g_kinds[kind];
    if (!k)
        k = std::make_unique<Kind>(kind);
    return *k;
}

void BM_Road(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const Kind& k = kindOf(kind);
    NewsPeer peer(k.a.fields, k.wire);
    Road road(peer);
    if (!road.ready()) {
        state.SkipWithError("the reader did not list the article");
        return;
    }
    const std::string name = kKindNames[kind];
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        const Road::Pass p = road.read();
        getrusage(RUSAGE_THREAD, &after);
        if (!p.whole) {
            state.SkipWithError("the article was not shown whole");
            return;
        }
        note("road/" + name, p.wall);
        note("road-cpu/" + name, p.cpu);
        note("after-last/" + name, p.afterLast);
        note("stall/" + name, p.stall);
        note("received/" + name, p.received);
        note("set/" + name, p.set);
        note("painted/" + name, p.painted);
        if (qEnvironmentVariableIsSet("TW_BENCH_PASSES"))
            std::fprintf(stderr,
                         "%s: road %.0f after last %.0f stall %.0f received %.0f set %.0f painted %.0f faults %ld\n",
                         name.c_str(), p.wall, p.afterLast, p.stall, p.received, p.set, p.painted,
                         after.ru_minflt - before.ru_minflt);
    }
    if (road.shownLength() != k.shown)
        state.SkipWithError("the text shown is not the article");
    state.SetBytesProcessed(state.iterations() * k.wire.size());
}

// The anchor: the same reply from the same server, gathered by a bare socket.
void BM_Read(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const Kind& k = kindOf(kind);
    NewsPeer peer(k.a.fields, k.wire);
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(peer.port()));
    QByteArray got;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { got += socket.readAll(); });
    if (!waitFor([&] { return got.endsWith("\r\n"); })) {
        state.SkipWithError("no greeting");
        return;
    }
    const std::string name = kKindNames[kind];
    const qsizetype expected = peer.bodyReply().size();
    for (auto _ : state) {
        got.clear();
        got.reserve(expected);
        const double cpu = bench::threadCpuMs(), start = nowMs();
        socket.write("BODY 7\r\n");
        if (!waitFor([&] { return got.size() >= expected; })) {
            state.SkipWithError("the reply did not come whole");
            return;
        }
        note("read/" + name, nowMs() - start);
        note("read-cpu/" + name, bench::threadCpuMs() - cpu);
    }
}

// The session's reading of the reply, fed from memory in the pieces a socket gives,
// with the body decoded at its end.
void BM_Lines(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const Kind& k = kindOf(kind);
    NntpSession s;
    s.NewsConnected = true;
    s.setSilenceMs(1 << 30);
    s.setCommandLimitMs(1 << 30);
    s.Group(QStringLiteral("alt.bench"));
    s.handleData("211 1 7 7 alt.bench\r\n");
    s.handleData("223 7 <a@b> ok\r\n");
    s.handleData("221 7 <a@b> head\r\n" + kHeader + k.a.fields + ".\r\n");
    s.handleData("421 no next\r\n");
    qsizetype shown = 0;
    QObject::connect(&s, &NntpSession::bodyChanged, [&shown](const QString& text) { shown = text.size(); });
    const QByteArray reply = "222 7 <a@b> body\r\n" + k.wire;
    const std::string name = kKindNames[kind];
    for (auto _ : state) {
        shown = 0;
        const double cpu = bench::threadCpuMs(), start = nowMs();
        s.Body(QStringLiteral("7"));
        for (qsizetype at = 0; at < reply.size(); at += 64 * 1024)
            s.handleData(reply.mid(at, 64 * 1024));
        note("lines/" + name, nowMs() - start);
        note("lines-cpu/" + name, bench::threadCpuMs() - cpu);
    }
    if (shown != k.decoded.size())
        state.SkipWithError("the session did not read the article whole");
}

void BM_Decode(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const Kind& k = kindOf(kind);
    const std::string name = kKindNames[kind];
    for (auto _ : state) {
        const double cpu = bench::threadCpuMs(), start = nowMs();
        benchmark::DoNotOptimize(NewsText::Body(k.a.body, k.mime));
        note("decode/" + name, nowMs() - start);
        note("decode-cpu/" + name, bench::threadCpuMs() - cpu);
    }
}

void BM_BoxText(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const Kind& k = kindOf(kind);
    const std::string name = kKindNames[kind];
    for (auto _ : state) {
        const double cpu = bench::threadCpuMs(), start = nowMs();
        benchmark::DoNotOptimize(NewsText::BoxBlocks(k.decoded));
        note("boxtext/" + name, nowMs() - start);
        note("boxtext-cpu/" + name, bench::threadCpuMs() - cpu);
    }
}

#define TW_NEWS_BENCH(fn)                                                                                              \
    BENCHMARK(fn)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)
TW_NEWS_BENCH(BM_Read);
TW_NEWS_BENCH(BM_Lines);
TW_NEWS_BENCH(BM_Decode);
TW_NEWS_BENCH(BM_BoxText);
TW_NEWS_BENCH(BM_Road);

// The window's memory at its highest while it shows an article of the kind, above the
// idle shown window, in a process of its own (so no other case's peak or freed memory
// counts): printed in KiB, or -1 when the article was not shown whole.
int g_memoryKind = 0;

void printMemory()
{
    const Kind& k = kindOf(g_memoryKind);
    NewsPeer peer(k.a.fields, k.wire);
    Road road(peer);
    const test::PeakMemory rise;  // from the idle shown window
    const Road::Pass p = road.read();
    std::printf("%ld\n", road.ready() && p.whole ? rise.growthKiB() : -1);
}

double g_memoryMb[kKinds] = {};

void measureMemory()
{
    for (int kind = 0; kind < kKinds; ++kind) {
        QProcess memory;
        memory.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--article-memory"), QString::number(kind)});
        memory.waitForFinished(-1);
        g_memoryMb[kind] = memory.readAllStandardOutput().trimmed().toDouble() / 1024;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--article-memory") == 0) {
        g_memoryKind = std::atoi(argv[2]);
        return runWidgetBenchmarks(1, argv, nullptr, &printMemory, true);
    }
    runWidgetBenchmarks(argc, argv, nullptr, &measureMemory);

    std::printf(
        "\nThe article at the 8 MB cap, ms wall (CPU) and x the anchor's wall; the read and the road the median\n"
        "of the passes, the time after the last byte and the stall the longest of them:\n");
    std::printf("  %-7s %17s %17s %17s %17s %17s %17s\n", "kind", "read (anchor)", "road", "after last byte",
                "longest stall", "memory MB", "targets");
    for (int kind = 0; kind < kKinds; ++kind) {
        const std::string k = kKindNames[kind];
        if (median("road/" + k) < 0)
            continue;
        const double anchor = median("read/" + k), afterLast = longest("after-last/" + k);
        const double stall = longest("stall/" + k), mb = g_memoryMb[kind];
        std::printf("  %-7s %7.0f (%7.0f) %7.0f (%7.0f) %8.0f (x%5.1f) %8.0f (x%5.1f) %17.1f  %s\n", k.c_str(), anchor,
                    median("read-cpu/" + k), median("road/" + k), median("road-cpu/" + k), afterLast,
                    afterLast / anchor, stall, stall / anchor, mb,
                    afterLast < 1000 && stall < 250 && mb < 100 ? "(< 1000 ms, < 250 ms, < 100 MB: met)"
                                                                : "(< 1000 ms, < 250 ms, < 100 MB: MISSED)");
    }
    std::printf("\nThe parts, ms wall (CPU) x the anchor's wall: the road's stages, then each part alone:\n");
    std::printf("  %-7s %24s %24s %24s %24s %24s %24s\n", "kind", "road: received", "road: set", "road: painted",
                "alone: lines + decode", "alone: decode", "alone: box text");
    for (int kind = 0; kind < kKinds; ++kind) {
        const std::string k = kKindNames[kind];
        if (median("road/" + k) < 0)
            continue;
        const double anchor = median("read/" + k);
        std::printf("  %-7s", k.c_str());
        for (const char* part : {"received", "set", "painted", "lines", "decode", "boxtext"}) {
            const double wall = median(part + ("/" + k)), cpu = median(part + ("-cpu/" + k));
            if (cpu < 0)
                std::printf(" %7.0f %9s (x%5.2f)", wall, "", anchor > 0 ? wall / anchor : 0);
            else
                std::printf(" %7.0f (%7.0f) (x%5.2f)", wall, cpu, anchor > 0 ? wall / anchor : 0);
        }
        std::printf("\n");
    }
    return 0;
}
