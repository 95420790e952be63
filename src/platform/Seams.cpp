#include "Seams.h"

#include <QtGlobal>

namespace {

// One UI thread binds and reads the seams; worker threads never show a box.
Seams* g_bound = nullptr;

}  // namespace

SeamsInUse::SeamsInUse(Seams& seams) : m_outer(g_bound)
{
    g_bound = &seams;
}

SeamsInUse::~SeamsInUse()
{
    g_bound = m_outer;
}

Seams& seams()
{
    if (!g_bound)
        qFatal("no seams bound: the program's start makes them");
    return *g_bound;
}
