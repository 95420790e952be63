#pragma once

// The program's catalogue of page kinds, made as its start makes it, once per target.

#include "pages/PageCatalogue.h"

namespace fuzz {

inline const pages::PageCatalogue& catalogue()
{
    static const pages::PageCatalogue program = pages::ProgramCatalogue();
    return program;
}

}  // namespace fuzz
