#pragma once

#include "pages/PageCatalogue.h"

#include <QString>

// The cache page file name view reads for key and symbol: a per-stock view reads
// the symbol and its suffix ("" when the symbol may not name a file); a page with
// "%1" takes the key (which must be able to name a file); a single page is the
// page whatever the key; else a key naming one of the pages is that page and a
// number picks that page of the list. "" when nothing fits.
QString PageFor(const pages::View& view, const QString& key, const QString& symbol);

// A key that is a whole number ("3", not "" or "3a"): a page of a view's list, or
// the number after a view code that carries its key.
bool IsKeyNumber(const QString& text);
