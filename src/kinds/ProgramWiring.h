#pragma once

#include "kinds/KindWiring.h"

#include <vector>

namespace kinds {

// The program's wiring: one line per kind of the page catalogue that has views.
// The lines' order is the order of the view registry (the dispatcher and tests
// list views in it).
const std::vector<KindWiring>& ProgramWiring();

}  // namespace kinds
