#pragma once

#include "platform/SteadyClock.h"

#include <vector>

namespace test {

// A SteadyClock that stands still until the test moves it on: advance(ms) fires the
// timers that fall due meanwhile, in the order of their times, each with the clock
// showing its time (a repeating one as often as its interval passes). A fetch given
// this clock times out, or finds a transfer too slow, exactly when the test says,
// however loaded the machine is. The clock outlives its timers.
class DrivenClock final : public SteadyClock
{
public:
    ~DrivenClock() override;

    qint64 nowMs() const override { return m_now; }
    SteadyTimer* makeTimer(QObject* parent) override;

    void advance(qint64 ms);

private:
    class Timer;

    qint64 m_now = 0;
    std::vector<Timer*> m_timers;  // every timer alive, in the order made
};

}  // namespace test
