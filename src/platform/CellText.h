#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// What a grid cell shows of a line of its text in a room `room` pixels wide; `width`
// gives a text's width in the cell's font (FlexGridView draws what this gives).
//
// A text that fits shows whole. One that does not is never cut so that another figure
// shows: it shows from its start, cut inside a word or before a figure (a word holding
// a digit, or a whole number with the fraction after it, "27 1/2") but never within
// one, followed by "..." ("118.35 x 100" becomes "118.35 x...", a header or a name
// "Previous C..."). When not even its first word fits, a text that begins with a figure
// shows "#" marks across the room, as a spreadsheet shows a number too wide for its
// column ("5,412,300" becomes "###"); any other text as many of the dots as fit. A
// long text is measured only about as far as the room reaches.
using CellTextWidth = std::function<int(const QString&)>;
QString ElidedCellText(const QString& text, int room, const CellTextWidth& width);

// Whether a cell's text begins with a figure (its first word, blanks aside, holds a
// digit: a price, a "118.35 x 100", a percentage, a time): what ElidedCellText shows as
// "#" marks when it has no room, and what the grid widens a column for.
bool BeginsWithFigure(QStringView text);
