#pragma once

#include "platform/RuntimeError.h"
#include "views/GridCells.h"
#include "views/ViewContract.h"

#include <QString>

#include <initializer_list>

class FlexGrid;

// What the market views share beyond the cell formats of views/GridCells.h: the
// arrows, the title cells and how their errors become messages. They read their
// pages with pages/PageText.h and pages/PageScan.h, every position at full width:
// a marker past character 32,767 reads like any other.
namespace market {

using gridcolours::kBlue;
using gridcolours::kPaleYellow;
using gridcolours::kRed;
using gridcolours::kYellow;

// The up or down arrow in column 0 of row, by the first character of change: "+" up,
// "-" down, centred; anything else leaves the cell alone.
void PutArrow(FlexGrid& grid, int row, const QString& change);

// The title cell of a list: text at (row, col), bold on white.
void WriteTitle(FlexGrid& grid, int row, int col, const QString& text);

// Runs fill; the error numbers given (5, 53) end the view with text as its message.
// Other failures pass on to the row's policy.
template <typename Fill>
void WithMessage(Fill fill, std::initializer_list<int> numbers, const QString& text)
{
    auto mine = [&](int n) {
        for (int k : numbers)
            if (k == n)
                return true;
        return false;
    };
    try {
        fill();
    } catch (const ViewError& e) {
        if (e.kind() == ViewError::Number && mine(e.errorNumber()))
            throw ViewError::message(text);
        throw;
    } catch (const RuntimeError& e) {
        if (mine(e.number()))
            throw ViewError::message(text);
        throw;
    }
}

// Runs fill; errors 5 (a marker missing, an empty page) and 53 (file not found)
// end the view with message instead. Other failures pass through.
template <typename Fill>
void FillOrMessage(const QString& message, Fill fill)
{
    WithMessage(fill, {5, 53}, message);
}

}  // namespace market
