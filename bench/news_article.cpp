// The news reader showing an article at the article cap (8 MB as it comes), however its
// lines decode.
//
// BM_Window/k: the article of kind k reaches a shown reader window as a server's BODY
// reply in 64 KB arrivals, as a socket gives them, and is shown and painted in the body
// box. Wall and CPU time from the BODY command to the painted box. Target: under 1 s.
// The kinds:
//   0 plain    8 MB of lines of 76 characters, no MIME fields (an ordinary long article)
//   1 base64   base64 of a text without a line end: 6 MB in one line
//   2 qp       quoted-printable whose soft breaks join 7 MB into one line
//   3 long     lines of 64 KB (the longest a line may come) without a blank
// Anchors timed in the same run:
//   BM_Decode/k     the article's body decoded alone (NewsText::Body)
//   BM_PlainText/k  a bare shown text box given a plain text of the same length in lines
//                   of 76 characters, and painted: what any text of that size costs
// The summary prints each window time, its ratio to both anchors and, from a process of
// its own per kind, the window's memory at its highest above the idle shown window.
// Target: under 100 MB.
//
//   cmake --build build --target bench_news_article && build/bench_news_article
//   (QT_QPA_PLATFORM=xcb DISPLAY=:NN for a real display; offscreen by default)
#include "BenchMain.h"
#include "MimeEncodings.h"
#include "PeakMemory.h"

#include "platform/AppPath.h"
#include "platform/RegistryStore.h"
#include "services/News.h"
#include "services/NewsText.h"
#include "services/NntpSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

namespace {

constexpr int kKinds = 4;
const char* const kKindNames[kKinds] = {"plain", "base64", "qp", "long"};

struct Article
{
    QByteArray fields;  // the MIME fields of its header
    QByteArray body;    // its lines joined by CR LF, as BODY sends them (not dot-stuffed: no line starts with a dot)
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
        while (a.body.size() + 78 < cap)
            a.body += (a.body.isEmpty() ? "" : "\r\n") + line;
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

// The MIME fields of an article's header, as the reader reads them.
NewsText::Mime mimeOf(const Article& a)
{
    QList<QByteArray> header;
    for (const QByteArray& line : a.fields.split('\n'))
        if (!line.trimmed().isEmpty())
            header << line.trimmed();
    return NewsText::Mime::Of(header);
}

// The CPU time of the process, in ms.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Figures
{
    double wall = 0, cpu = 0;
};
std::map<std::string, Figures> g_best;

void record(const std::string& name, double wall, double cpu)
{
    Figures& f = g_best[name];
    if (f.wall == 0 || wall < f.wall)
        f = {wall, cpu};
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A program folder and settings of its own, for the time of a window.
struct Home
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/tw-bench-XXXXXX")};

    Home()
    {
        SetAppPath(dir.path() + QStringLiteral("/app"));
        QDir().mkpath(AppPath());
        RegistryStore::setFilePath(dir.path() + QStringLiteral("/Tradewright5.ini"));
    }
};

// A reader window, shown, that has listed the article (number 7) of a group, its
// arrivals fed here as the socket would give them.
class Reader
{
public:
    explicit Reader(const Article& a)
    {
        m_window.resize(1024, 700);
        m_window.show();
        (void)QTest::qWaitForWindowExposed(&m_window);
        m_window.lblNav_Click(1);
        NntpSession& s = m_window.session();
        s.NewsConnected = true;
        s.setSilenceMs(1 << 30);
        s.setCommandLimitMs(1 << 30);
        s.Group(QStringLiteral("alt.test"));
        s.handleData("211 1 7 7 alt.test\r\n");
        s.handleData("223 7 <a@b> ok\r\n");
        s.handleData("221 7 <a@b> head\r\nSubject: Big\r\nFrom: X\r\nDate: today\r\n" + a.fields + ".\r\n");
        m_reply = "222 7 <a@b> body\r\n" + a.body + "\r\n.\r\n";
        settle();
    }

    // The article asked for, arriving, shown and painted.
    void read()
    {
        m_window.showBody(QString());
        settle();
        NntpSession& s = m_window.session();
        s.Body(QStringLiteral("7"));
        for (qsizetype at = 0; at < m_reply.size(); at += 64 * 1024)
            s.handleData(m_reply.mid(at, 64 * 1024));
        m_window.Text2->viewport()->repaint();
        settle();
    }

    qsizetype shownLength() const { return m_window.bodyText().size(); }
    // Still connected: no bound of the reader stopped the article.
    bool connected() { return m_window.session().NewsConnected; }

private:
    Home m_home;
    News m_window;
    QByteArray m_reply;
};

void BM_Window(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const Article a = article(kind);
    Reader reader(a);
    for (auto _ : state) {
        const double cpu = cpuMs();
        QElapsedTimer wall;
        wall.start();
        reader.read();
        record(std::string("window/") + kKindNames[kind], double(wall.nsecsElapsed()) / 1e6, cpuMs() - cpu);
    }
    if (reader.shownLength() == 0 || !reader.connected())
        state.SkipWithError("the article was not shown whole");
    state.SetBytesProcessed(state.iterations() * a.body.size());
}

void BM_Decode(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const Article a = article(kind);
    const NewsText::Mime mime = mimeOf(a);
    for (auto _ : state) {
        const double cpu = cpuMs();
        QElapsedTimer wall;
        wall.start();
        benchmark::DoNotOptimize(NewsText::Body(a.body, mime));
        record(std::string("decode/") + kKindNames[kind], double(wall.nsecsElapsed()) / 1e6, cpuMs() - cpu);
    }
}

void BM_PlainText(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const Article a = article(kind);
    const qsizetype length = NewsText::Body(a.body, mimeOf(a)).size();
    QString text;
    const QString line = QString(76, u'a') + u'\n';
    while (text.size() + line.size() <= length)
        text += line;
    QPlainTextEdit box;
    box.resize(1024, 400);
    box.show();
    (void)QTest::qWaitForWindowExposed(&box);
    for (auto _ : state) {
        box.clear();
        settle();
        const double cpu = cpuMs();
        QElapsedTimer wall;
        wall.start();
        box.setPlainText(text);
        box.viewport()->repaint();
        settle();
        record(std::string("plain/") + kKindNames[kind], double(wall.nsecsElapsed()) / 1e6, cpuMs() - cpu);
    }
}

BENCHMARK(BM_Decode)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainText)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Window)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The window's memory at its highest while it shows an article of the kind, above the
// idle shown window, in a process of its own (so no other case's peak or freed memory
// counts): printed in KiB, or -1 when the article was not shown whole.
int g_memoryKind = 0;

void printMemory()
{
    const Article a = article(g_memoryKind);
    Reader reader(a);
    const test::PeakMemory rise;  // from the idle shown window
    reader.read();
    std::printf("%ld\n", reader.shownLength() > 0 && reader.connected() ? rise.growthKiB() : -1);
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

    std::printf("\nFastest pass of each, ms wall (CPU); the article at the 8 MB cap:\n");
    std::printf("  %-7s %18s %18s %18s %10s %10s %12s\n", "kind", "window", "decode alone", "plain text box", "/decode",
                "/plain", "memory MB");
    for (int kind = 0; kind < kKinds; ++kind) {
        const std::string k = kKindNames[kind];
        if (!g_best.count("window/" + k))
            continue;
        const Figures w = g_best["window/" + k], d = g_best["decode/" + k], p = g_best["plain/" + k];
        const double mb = g_memoryMb[kind];
        std::printf("  %-7s %8.0f (%7.0f) %8.0f (%7.0f) %8.0f (%7.0f) %10.1f %10.2f %12.1f  %s\n", k.c_str(), w.wall,
                    w.cpu, d.wall, d.cpu, p.wall, p.cpu, d.wall > 0 ? w.wall / d.wall : 0,
                    p.wall > 0 ? w.wall / p.wall : 0, mb,
                    w.wall < 1000 && mb < 100 ? "(targets < 1000 ms, < 100 MB: met)" : "(targets: MISSED)");
    }
    return 0;
}
