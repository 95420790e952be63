#include "DrivenClock.h"

#include <QtGlobal>

#include <algorithm>

namespace test {

class DrivenClock::Timer final : public SteadyTimer
{
public:
    Timer(DrivenClock& clock, QObject* parent) : SteadyTimer(parent), m_clock(clock)
    {
        m_clock.m_timers.push_back(this);
    }
    ~Timer() override { std::erase(m_clock.m_timers, this); }

    void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }
    void setInterval(int ms) override
    {
        m_interval = std::max(0, ms);
        if (m_active)
            start();
    }
    void start() override
    {
        m_active = true;
        m_due = m_clock.m_now + m_interval;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    // The clock has come to m_due: the timer fires, and a repeating one is due again.
    void fire()
    {
        if (m_singleShot)
            m_active = false;
        else
            m_due += std::max(1, m_interval);
        emit timeout();  // may delete this timer
    }

    qint64 m_due = 0;
    bool m_active = false;

private:
    DrivenClock& m_clock;
    bool m_singleShot = false;
    int m_interval = 0;
};

DrivenClock::~DrivenClock()
{
    // A timer that outlived its clock would write into the clock when it goes; the
    // suite's builds keep no Q_ASSERT, so this stops the test whatever the build.
    if (!m_timers.empty())
        qFatal("a DrivenClock timer outlives its clock");
}

SteadyTimer* DrivenClock::makeTimer(QObject* parent)
{
    return new Timer(*this, parent);
}

void DrivenClock::advance(qint64 ms)
{
    const qint64 until = m_now + std::max<qint64>(0, ms);
    for (;;) {
        // The first timer due by then; a timer a timeout starts or stops is looked at anew.
        Timer* next = nullptr;
        for (Timer* t : m_timers)
            if (t->m_active && t->m_due <= until && (!next || t->m_due < next->m_due))
                next = t;
        if (!next)
            break;
        m_now = std::max(m_now, next->m_due);
        next->fire();
    }
    m_now = until;
}

}  // namespace test
