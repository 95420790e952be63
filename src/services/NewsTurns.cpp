#include "services/NewsTurns.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

#include <algorithm>
#include <utility>

NewsTurns::NewsTurns(std::function<bool()> step, QObject* parent, SteadyClock& clock)
    : QObject(parent), m_step(std::move(step)), m_clock(clock), m_next(new QTimer(this))
{
    m_next->setSingleShot(true);
    m_next->setInterval(0);
    connect(m_next, &QTimer::timeout, this, &NewsTurns::run);
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
        connect(loop, &QAbstractEventDispatcher::awake, this, [this] { m_wokeAt = m_clock.nowMs(); });
}

void NewsTurns::run()
{
    if (m_inTurn) {
        // A step let the loop run, or started the work anew: what is left goes on in the
        // turn under way, and a turn after it looks again.
        m_next->start();
        return;
    }
    m_next->stop();
    m_inTurn = true;
    const quint64 stops = m_stops;
    // The turn's time counts from when the loop woke for it, so what the loop did before
    // (painting, taking a socket's bytes) leaves the work less; but the work has a
    // quarter of it at the least, or it would all but stop while the rest of the loop's
    // turns took long.
    const qint64 begun = m_clock.nowMs();
    const qint64 until = std::max((m_wokeAt >= 0 ? m_wokeAt : begun) + TurnMs, begun + TurnMs / 4);
    bool left = true;
    while (left && stops == m_stops) {
        left = m_step();
        if (m_clock.nowMs() >= until)
            break;
    }
    m_inTurn = false;
    if (!left || stops != m_stops)
        return;
    m_next->start();
    if (paused)
        paused();
}

void NewsTurns::later()
{
    m_next->start();
}

void NewsTurns::stop()
{
    ++m_stops;
    m_next->stop();
}

bool NewsTurns::pending() const
{
    return m_inTurn || m_next->isActive();
}
