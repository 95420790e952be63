#pragma once

#include <QObject>

class SteadyTimer;

// The clock a transfer's time limits count on (the fetch control's silence limit and
// the low-speed rule): milliseconds that only go forward, and timers that fire on
// them. The program's is the machine's (SteadyClock::machine(): QElapsedTimer and
// QTimer). A test hands a fetch a clock it moves on itself, so a limit passes when the
// test says and never sooner or later on a loaded machine.
class SteadyClock
{
public:
    virtual ~SteadyClock() = default;
    // Milliseconds since a moment of the clock's own.
    virtual qint64 nowMs() const = 0;
    // A stopped timer on this clock, owned by parent; the clock outlives it.
    virtual SteadyTimer* makeTimer(QObject* parent) = 0;

    static SteadyClock& machine();
};

// A timer on a SteadyClock, as a QTimer is on the machine's: it fires timeout() once
// its interval has passed since start(), and again every interval unless single-shot.
class SteadyTimer : public QObject
{
    Q_OBJECT

public:
    explicit SteadyTimer(QObject* parent) : QObject(parent) {}

    virtual void setSingleShot(bool singleShot) = 0;
    // A change restarts a running timer.
    virtual void setInterval(int ms) = 0;
    // (Re)starts the timer with its interval.
    virtual void start() = 0;
    void start(int ms)
    {
        setInterval(ms);
        start();
    }
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();
};
