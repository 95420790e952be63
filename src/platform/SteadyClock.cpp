/*
 * Supplies the machine's clock. MachineClock counts milliseconds with a QElapsedTimer started when
 * the clock is built, and makes MachineTimers. Each MachineTimer owns a QTimer and passes its
 * timeout on as SteadyTimer::timeout. machine() hands out one function-local static clock, built
 * on its first call.
 */
#include "platform/SteadyClock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

// The machine's timer: a QTimer, as the transfers had before they took a clock.
class MachineTimer final : public SteadyTimer
{
public:
    explicit MachineTimer(QObject* parent) : SteadyTimer(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, &SteadyTimer::timeout);
    }
    void setSingleShot(bool singleShot) override { m_timer.setSingleShot(singleShot); }
    void setInterval(int ms) override { m_timer.setInterval(ms); }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    // A child of the wrapper, so it is destroyed with it and its timeouts stop with it.
    QTimer m_timer{this};
};

class MachineClock final : public SteadyClock
{
public:
    // Started here, so nowMs counts from the first call of machine().
    MachineClock() { m_elapsed.start(); }
    qint64 nowMs() const override { return m_elapsed.elapsed(); }
    SteadyTimer* makeTimer(QObject* parent) override { return new MachineTimer(parent); }

private:
    QElapsedTimer m_elapsed;
};

}  // namespace

SteadyClock& SteadyClock::machine()
{
    static MachineClock clock;
    return clock;
}
