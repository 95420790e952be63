#pragma once

#include "platform/SteadyClock.h"

#include <QObject>

#include <functional>

class QTimer;

// Work too long for one turn of the event loop, done in turns: a turn does steps while
// the loop's turn lasts (TurnMs on the clock from when the loop woke, so a busy machine
// gets turns as short as a quiet one, and what the loop did before leaves the work
// less, down to a quarter of it), then the loop runs (input, painting, the socket) and
// the next turn goes on, until a step says nothing is left or stop() is called. The news reader reads what a
// server sends so, and sets an article's text into its body box so.
class NewsTurns : public QObject
{
public:
    // The time a turn of the loop works for.
    static constexpr qint64 TurnMs = 20;

    // step() does a piece of the work and answers whether any is left.
    NewsTurns(std::function<bool()> step, QObject* parent, SteadyClock& clock = SteadyClock::machine());

    // Works a turn now and the rest in the turns after (asked during a turn, the work
    // goes on in that turn and the next).
    void run();
    // The work goes on in the next turn.
    void later();
    // The steps left are not done.
    void stop();
    // Work is left for a later turn.
    bool pending() const;
    // A turn is under way (a step let the loop run).
    bool inTurn() const { return m_inTurn; }

    // Called at the end of a turn that left work for the next.
    std::function<void()> paused;

private:
    std::function<bool()> m_step;
    SteadyClock& m_clock;
    QTimer* m_next;
    qint64 m_wokeAt = -1;  // when the loop last woke, on the clock (-1: not yet)
    bool m_inTurn = false;
    quint64 m_stops = 0;
};
