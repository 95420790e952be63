#pragma once

namespace Dialogs {
class Backend;
}
namespace Shell {
class Backend;
}
namespace Dialer {
class Probe;
}
namespace Speech {
class Engine;
}

// What reaches outside the process or waits for a person, as the program's start (or
// a test program's main) chose it: the boxes, the desktop that opens addresses, the
// connection probe and the voice. Every member is a reference, so there is no "none
// chosen": Dialogs::MsgBox, Shell::Open, Dialer::probe() and Speech::engine() read
// them through seams().
struct Seams
{
    Dialogs::Backend& boxes;
    Shell::Backend& desktop;
    Dialer::Probe& dialer;
    Speech::Engine& voice;
};

// Binds seams for its lifetime. The program's start makes exactly one; a test may
// nest one to swap a double, and the outer binding comes back when it ends (so
// bindings end in the reverse order they were made). The seams must outlive it.
class SeamsInUse
{
public:
    explicit SeamsInUse(Seams& seams);
    ~SeamsInUse();
    SeamsInUse(const SeamsInUse&) = delete;
    SeamsInUse& operator=(const SeamsInUse&) = delete;

private:
    Seams* m_outer;
};

// The bound seams. With none bound the process ends at once (qFatal): every start,
// the program's and each test program's, binds them before anything runs.
Seams& seams();
