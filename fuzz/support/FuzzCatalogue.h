#pragma once

// The program's catalogue of page kinds, made as its start makes it, once per target.

#include "pages/PageCatalogue.h"

namespace fuzz {

inline const pages::PageCatalogue& catalogue()
{
    return pages::LegacyCatalogue();
}

}  // namespace fuzz
