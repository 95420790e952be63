#include "platform/LowSpeed.h"

#include <algorithm>

LowSpeedRule::LowSpeedRule(Limit limit) : m_limit(limit)
{
    m_limit.bytesPerSecond = std::max<qint64>(0, m_limit.bytesPerSecond);
    m_limit.windowMs = std::max(SlotCount, m_limit.windowMs);
    m_slots.assign(SlotCount, 0);
}

qint64 LowSpeedRule::slotOf(qint64 nowMs) const
{
    return (nowMs - m_startMs) / (m_limit.windowMs / SlotCount);
}

void LowSpeedRule::start(qint64 nowMs)
{
    m_startMs = nowMs;
    m_lastSlot = 0;
    std::fill(m_slots.begin(), m_slots.end(), 0);
}

// Empties the slots whose time has come round again since the last call.
void LowSpeedRule::advance(qint64 nowMs) const
{
    const qint64 slot = std::max<qint64>(0, slotOf(nowMs));
    if (slot <= m_lastSlot)
        return;
    const qint64 passed = std::min<qint64>(slot - m_lastSlot, SlotCount);
    for (qint64 i = 1; i <= passed; ++i)
        m_slots[static_cast<size_t>((m_lastSlot + i) % SlotCount)] = 0;
    m_lastSlot = slot;
}

void LowSpeedRule::received(qint64 bytes, qint64 nowMs)
{
    advance(nowMs);
    m_slots[static_cast<size_t>(m_lastSlot % SlotCount)] += std::max<qint64>(0, bytes);
}

qint64 LowSpeedRule::bytesInWindow(qint64 nowMs) const
{
    advance(nowMs);
    qint64 sum = 0;
    for (qint64 b : m_slots)
        sum += b;
    return sum;
}

// The time the slots cover at nowMs: the whole slots before the one in progress and
// the part of that one that has passed (never more than windowMs).
qint64 LowSpeedRule::coveredMs(qint64 nowMs) const
{
    const qint64 slotMs = m_limit.windowMs / SlotCount;
    const qint64 elapsed = std::max<qint64>(0, nowMs - m_startMs);
    const qint64 slot = elapsed / slotMs;
    if (slot < SlotCount - 1)
        return elapsed;
    return (SlotCount - 1) * slotMs + (elapsed - slot * slotMs);
}

bool LowSpeedRule::tooSlow(qint64 nowMs) const
{
    if (nowMs - m_startMs < m_limit.windowMs)
        return false;
    return bytesInWindow(nowMs) * 1000 < m_limit.bytesPerSecond * coveredMs(nowMs);
}

QString LowSpeedRule::message(qint64 nowMs) const
{
    const qint64 seconds = std::max<qint64>(1, m_limit.windowMs / 1000);
    const qint64 rate = bytesInWindow(nowMs) * 1000 / std::max<qint64>(1, coveredMs(nowMs));
    // A peer that sends a byte a second averages a little under one over a window
    // whose oldest slot has just been emptied: that is said as it is, not as 0.
    const QString averaged = rate < 1    ? QStringLiteral("under 1 byte")
                             : rate == 1 ? QStringLiteral("1 byte")
                                         : QString::number(rate) + QStringLiteral(" bytes");
    return QStringLiteral("The transfer was stopped: it averaged %1 a second over the last %2 seconds "
                          "(at least %3 are needed).")
        .arg(averaged)
        .arg(seconds)
        .arg(m_limit.bytesPerSecond);
}

LowSpeedWatch::LowSpeedWatch(LowSpeedLimit limit, QObject* parent, SteadyClock& clock)
    : QObject(parent), m_rule(limit), m_clock(clock), m_tick(clock.makeTimer(this))
{
    m_tick->setInterval(std::max(50, limit.windowMs / 20));
    connect(m_tick, &SteadyTimer::timeout, this, &LowSpeedWatch::check);
}

void LowSpeedWatch::setLimit(LowSpeedLimit limit)
{
    const bool running = isActive();
    m_rule = LowSpeedRule(limit);
    m_tick->setInterval(std::max(50, limit.windowMs / 20));
    if (running)
        start();
}

void LowSpeedWatch::start()
{
    m_startMs = m_clock.nowMs();
    m_rule.start(0);
    m_tick->start();
}

void LowSpeedWatch::received(qint64 bytes)
{
    if (isActive())
        m_rule.received(bytes, elapsed());
}

void LowSpeedWatch::stop()
{
    m_tick->stop();
}

qint64 LowSpeedWatch::elapsed() const
{
    return m_startMs < 0 ? 0 : m_clock.nowMs() - m_startMs;
}

QString LowSpeedWatch::message() const
{
    return m_rule.message(elapsed());
}

void LowSpeedWatch::check()
{
    if (m_rule.tooSlow(elapsed())) {
        m_tick->stop();
        emit tooSlow();
    }
}
