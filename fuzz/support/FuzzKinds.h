#pragma once

// The program's page kinds, assembled as its start assembles them: the view
// registry, the report members and the summary sections the targets reach by code.

#include "FuzzCatalogue.h"

#include "kinds/KindAssembly.h"
#include "kinds/ProgramWiring.h"

namespace fuzz {

inline const kinds::KindAssembly& programKinds()
{
    static const kinds::KindAssembly assembly(catalogue(), kinds::ProgramWiring());
    return assembly;
}

}  // namespace fuzz
