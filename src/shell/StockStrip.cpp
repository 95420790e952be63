/*
 * Fills, scrolls and re-bases the seven strip slots from the rows of Stocks(), and draws each
 * slot's gauge from its symbol's rating. Every public operation ends with notify, so the window
 * redraws from items after each change. The fits callback decides which slots are visible; when it
 * is unset, every slot counts as fitting. LoadPrices and ShowRec log any thrown error and still
 * notify, so a failure leaves the strip partly updated but redrawn.
 */
#include "shell/StockStrip.h"

#include "core/ErrorLog.h"
#include "platform/DoEvents.h"
#include "platform/Runtime.h"
#include "platform/RuntimeError.h"
#include "shell/GaugeSkins.h"
#include "shell/PaneLayout.h"
#include "stockdata/ProgramState.h"
#include "stockdata/Stocks.h"

#include <algorithm>
#include <exception>

double StripRating(const QString& symbol)
{
    const float stored = GetRecommendation(symbol);
    bool ok = false;
    const double r = rt::SingleText(stored).toDouble(&ok);
    // When the text does not parse as a number, the stored float is returned as it is, widened to
    // double.
    return ok ? r : double(stored);
}

void StockStrip::LoadPrices()
{
    try {
        int k = 0;
        // Only rows 0 to 6 are read, and k advances only on a symbol of two or more characters:
        // with rows 1 and 3 short, rows 0, 2, 4, 5 and 6 fill slots 0 to 4, and slots 5 and 6 keep
        // their captions.
        for (int i = 0; i <= 6; ++i) {
            const QString& symbol = Stocks()[i].Symbol;
            if (symbol.size() > 1)
                items[k++].caption = symbol;
        }
    } catch (const RuntimeError& e) {
        LogError(e, QStringLiteral("frmMain_LoadPrices"));
    } catch (const std::exception& e) {
        LogError(QString::fromUtf8(e.what()), 5, QStringLiteral("Tradewright"), QStringLiteral("frmMain_LoadPrices"),
                 false);
    }
    notify();
}

void StockStrip::drawMarker(int k, int x)
{
    if (k < 0 || k >= kSlotCount)
        return;
    StripSlot& slot = items[k];
    slot.gaugeVisible = true;
    slot.markerX = -1;  // Cls: the drawing goes, the picture stays
    if (slot.picture.isEmpty())
        slot.picture = SkinName();
    slot.markerX = x;
}

void StockStrip::drawGauge(int k, double r)
{
    drawMarker(k, GaugeMarkerX(r, gaugeScaleWidth));
}

void StockStrip::ShowRec()
{
    try {
        for (int k = 0; k < kSlotCount; ++k) {
            StripSlot& slot = items[k];
            // The first empty caption hides its own gauge and ends the pass; the slots after it
            // keep their gauges as they were.
            if (slot.caption.isEmpty()) {
                slot.gaugeVisible = false;
                break;
            }
            const double r = StripRating(slot.caption);
            if (r <= 0) {
                slot.gaugeVisible = false;
                continue;
            }
            drawGauge(k, r);
        }
    } catch (const RuntimeError& e) {
        LogError(e, QStringLiteral("frmMain_ShowRec"));
    } catch (const std::exception& e) {
        LogError(QString::fromUtf8(e.what()), 5, QStringLiteral("Tradewright"), QStringLiteral("frmMain_ShowRec"),
                 false);
    }
    notify();
}

void StockStrip::ClearStockBar()
{
    for (StripSlot& slot : items) {
        slot.caption.clear();
        slot.gaugeVisible = false;
    }
    notify();
}

void StockStrip::setHighlight(int k, bool on)
{
    // slot must be 0 to kSlotCount - 1, because items is indexed here without a check.
    items[k].bold = on;
    items[k].foreColor = on ? kHighlightColour : 0;
}

void StockStrip::highlight(int k)
{
    // An empty CurrentSymbol highlights no slot, not even the slots whose caption is also empty.
    setHighlight(k, !CurrentSymbol().isEmpty() && items[k].caption == CurrentSymbol());
}

int StockStrip::visibleSlots() const
{
    int k = 0;
    // Counts the leading slots that fit and stops at the first that does not, so a fitting slot
    // after a gap is not counted; 1 is returned even when none fits.
    while (k < kSlotCount && (!fits || fits(k)))
        ++k;
    return std::max(k, 1);
}

void StockStrip::ScrollStockBar(bool up)
{
    const QString first = items[0].caption;
    const int n = StockCount();
    // The set's last stock: a set with a gap holds it past row n - 1, at row n at most.
    int last = std::min(n, kLastStockRow);
    // Steps back over empty rows; a set without any symbol leaves last at -1.
    while (last >= 0 && Stocks()[last].Symbol.isEmpty())
        --last;
    int slot = 0;
    // Every row 0..n holding the first slot's symbol moves the strip; row n is the
    // empty row after the set, so a strip whose first slot is empty can come back.
    for (int i = 0; i <= n && i <= kLastStockRow; ++i) {
        if (Stocks()[i].Symbol != first)
            continue;
        if (up) {
            // Up: slots take rows i - 1 to i + 5. A row below 0 or from n on ends the pass at
            // once, so with the first slot on row 0 nothing changes, and near the end the later
            // slots keep their captions.
            slot = 0;
            for (int j = i - 1; j <= i + 5; ++j) {
                if (j < 0 || j >= n || slot == kSlotCount) {
                    notify();
                    return;
                }
                items[slot].caption = Stocks()[j].Symbol;
                highlight(slot);
                ++slot;
            }
        } else {
            // Once the set's last stock shows in a slot that fits, no stock is left
            // below the strip: it goes no further (an empty first slot, the row after
            // the set, neither).
            if (i + visibleSlots() > last)
                break;
            // Down: slots take rows from i + 1. With n = 10 (last = 9) and five slots fitting, a
            // first slot on row 4 gives 4 + 5 = 9, not above 9, so the strip moves to rows 5
            // onward; from row 5, 5 + 5 = 10 > 9 stops it.
            for (int j = i + 1; j <= i + 7; ++j) {
                // j equal to n is still written, so the slot after the set's last stock takes the
                // empty row and is blanked.
                if (j > n || slot > kSlotCount - 1) {
                    notify();
                    return;
                }
                // Only the downward scroll sets labelVisible from fits; scrolling up leaves it
                // alone.
                items[slot].labelVisible = fits ? fits(slot) : true;
                // A row past the table's end (a full set) leaves the caption alone.
                if (j <= kLastStockRow)
                    items[slot].caption = Stocks()[j].Symbol;
                highlight(slot);
                ++slot;
            }
        }
    }
    notify();
}

bool StockStrip::ShowStockHeader(const QString& symbol)
{
    for (int k = 0; k < kSlotCount; ++k)
        setHighlight(k, false);

    int found = -1;
    // Only the first row holding symbol counts, searched up to StockCount and never past the
    // table's last row.
    for (int i = 0; i <= StockCount() && i <= kLastStockRow; ++i) {
        if (Stocks()[i].Symbol == symbol) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        for (int k = 0; k < kSlotCount; ++k) {
            const int j = found + k;
            // A slot whose row falls past the table keeps its contents.
            if (j > kLastStockRow)
                continue;
            if (Stocks()[j].Symbol.isEmpty()) {
                items[k].picture.clear();
                items[k].markerX = -1;
                items[k].caption.clear();
            } else {
                items[k].caption = Stocks()[j].Symbol;
                // ShowRec runs again after each filled slot and redraws every gauge from the
                // captions as they stand at that point.
                ShowRec();
            }
        }
    }
    // Slot 0 is highlighted even when symbol was not found and the captions were kept.
    setHighlight(0, true);
    notify();
    DoEvents();
    return found >= 0;
}

int StockStrip::SlotFitPass()
{
    int last = -1;
    for (int i = 0; i < kSlotCount; ++i) {
        // A slot that does not fit loses both its label and its gauge; last is the highest fitting
        // index, so with slots 0 to 4 fitting it returns 4.
        if (!fits || fits(i)) {
            items[i].labelVisible = true;
            last = i;
        } else {
            items[i].labelVisible = false;
            items[i].gaugeVisible = false;
        }
    }
    notify();
    return last;
}

void StockStrip::GaugePass(int lastFitting)
{
    // lastFitting -1 draws no gauge; unlike ShowRec, an empty caption is only skipped, with its
    // gauge left as it was and the pass going on.
    for (int i = 0; i <= lastFitting && i < kSlotCount; ++i) {
        if (items[i].caption.isEmpty())
            continue;
        const double r = StripRating(items[i].caption);
        if (r <= 0) {
            items[i].gaugeVisible = false;
            continue;
        }
        drawGauge(i, r);
    }
    notify();
}
