#pragma once

#include "SteadyClock.h"

#include <QObject>
#include <QString>

#include <vector>

// A transfer that has gone too slow: the bytes received over the last `windowMs`
// average under `bytesPerSecond`. A silence limit alone never ends a peer that sends
// one byte just before each silence runs out; this rule does (in the manner of curl's
// speed-limit and speed-time). A slow but steady transfer above the rate is never cut,
// however long it runs.
//
// The rule is judged only once a whole window has passed since start(), so the first
// seconds of a connection (the handshake, the server's first reply) count with the rest.
struct LowSpeedLimit
{
    qint64 bytesPerSecond = 1024;
    int windowMs = 60000;
};

class LowSpeedRule
{
public:
    using Limit = LowSpeedLimit;

    explicit LowSpeedRule(Limit limit = Limit());

    Limit limit() const { return m_limit; }
    // Begins a new window at nowMs (any monotonic clock in milliseconds); what was
    // counted before is forgotten.
    void start(qint64 nowMs);
    // `bytes` arrived at nowMs.
    void received(qint64 bytes, qint64 nowMs);
    // True when a whole window has passed since start() and the bytes of the last
    // window average under the limit.
    bool tooSlow(qint64 nowMs) const;
    // The bytes counted within the window that ends at nowMs.
    qint64 bytesInWindow(qint64 nowMs) const;
    // "The transfer was stopped: it averaged 12 bytes a second over the last 60
    // seconds (at least 1024 are needed)."
    QString message(qint64 nowMs) const;

private:
    // The window is kept as slots of windowMs / SlotCount each: a slot holds the bytes
    // of its stretch of time, and a slot that comes round again is emptied first.
    static constexpr int SlotCount = 20;
    qint64 slotOf(qint64 nowMs) const;
    qint64 coveredMs(qint64 nowMs) const;
    void advance(qint64 nowMs) const;

    Limit m_limit;
    qint64 m_startMs = 0;
    mutable qint64 m_lastSlot = 0;
    mutable std::vector<qint64> m_slots;
};

// The rule on a timer: start() at the beginning of a transfer, received() for every
// piece that arrives, stop() when it ends. tooSlow() is emitted (once) when the rule
// fires; the owner ends the transfer with message() as its error text. The time is
// clock's (the machine's unless a test gives its own).
class LowSpeedWatch : public QObject
{
    Q_OBJECT

public:
    explicit LowSpeedWatch(LowSpeedLimit limit = LowSpeedLimit(), QObject* parent = nullptr,
                           SteadyClock& clock = SteadyClock::machine());

    void setLimit(LowSpeedLimit limit);
    LowSpeedLimit limit() const { return m_rule.limit(); }
    void start();
    void received(qint64 bytes);
    void stop();
    bool isActive() const { return m_tick->isActive(); }
    QString message() const;

signals:
    void tooSlow();

private:
    void check();

    // Milliseconds on the clock since start() (0 before it).
    qint64 elapsed() const;

    LowSpeedRule m_rule;
    SteadyClock& m_clock;
    qint64 m_startMs = -1;  // -1: never started
    SteadyTimer* m_tick;
};
