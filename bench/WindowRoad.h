#pragma once

// What the news benchmarks measure of a shown window on its road from the socket to
// the screen: the clocks (wall, and the CPU of the program's thread alone), the longest
// turn of the event loop, the first paint after a moment, and a program folder of the
// window's own.

#include "FirstExpose.h"

#include "platform/AppPath.h"
#include "platform/RegistryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

inline double nowMs()
{
    return double(benchNowNs()) / 1e6;
}

// The CPU time of this thread, the program's one (a server's threads are not counted),
// in ms.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Runs the event loop until done() holds; false after timeoutMs.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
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

// The longest time the event loop went without serving a timer of 1 ms, from start()
// to stop(): the longest turn, to a millisecond.
class StallWatch : public QObject
{
public:
    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_last = nowMs();
        m_timer.start();
    }
    double stop()
    {
        tick();
        m_timer.stop();
        return m_longest;
    }

private:
    void tick()
    {
        const double now = nowMs();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    double m_last = 0, m_longest = 0;
};

// Notes the first paint of a widget after arm().
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    void arm() { m_at = -1, m_armed = true; }
    double paintedAt() const { return m_at; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (m_armed && event->type() == QEvent::Paint) {
            m_armed = false;
            m_at = nowMs();
        }
        return false;
    }

private:
    bool m_armed = false;
    double m_at = -1;
};

// The figures of each name over the passes.
inline std::map<std::string, std::vector<double>>& figures()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

inline void note(const std::string& name, double value)
{
    figures()[name].push_back(value);
}

// The median of a name's figures; -1 when it has none.
inline double median(const std::string& name)
{
    const auto it = figures().find(name);
    if (it == figures().end() || it->second.empty())
        return -1;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The highest of a name's figures; -1 when it has none.
inline double longest(const std::string& name)
{
    const auto it = figures().find(name);
    return it == figures().end() || it->second.empty() ? -1 : *std::max_element(it->second.begin(), it->second.end());
}

}  // namespace bench
