#pragma once

#include "pages/PageCatalogue.h"

#include <QString>

// The cache page file name view reads for key and symbol: a per-stock view reads
// the symbol and its suffix ("" when the symbol may not name a file); a page with
// "%1" takes the key (which must be able to name a file); a single page is the
// page whatever the key; else a key naming one of the pages is that page and a
// number picks that page of the list. "" when nothing fits.
QString PageFor(const pages::View& view, const QString& key, const QString& symbol);
