#pragma once

#include "RecordingSpeech.h"
#include "TestDoubles.h"

#include "platform/Dialer.h"
#include "platform/Seams.h"

// The seams a benchmark program runs with, bound for its life: the test programs'
// doubles (scripted boxes unless the benchmark gives its own, a recording desktop
// and voice) and the machine's connection probe. A benchmark swaps one part in a
// scope of its own (test::WithDialogs and the like).
namespace bench {

class BenchSeams
{
public:
    explicit BenchSeams(Dialogs::Backend& boxes = test::dialogs())
        : m_seams{boxes, test::shell(), m_routes, test::speech()}
    {}
    BenchSeams(const BenchSeams&) = delete;
    BenchSeams& operator=(const BenchSeams&) = delete;

private:
    Dialer::RouteProbe m_routes;
    Seams m_seams;
    SeamsInUse m_bound{m_seams};
};

}  // namespace bench
