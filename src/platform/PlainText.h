#pragma once

#include <QString>

// Qt takes a text that looks like markup for rich text: a label or a tool tip given
// "<b>x</b>" or "<img src=...>" draws it, a picture from a local file included. What a
// server sent, a page's text and the user's own names are shown as they are: labels
// that show them are set to Qt::PlainText, and their tips go through PlainToolTip.

// A tool tip that shows text as it is: the text itself when Qt would not take it for
// rich text, else the text escaped in a paragraph that keeps its blanks and lines.
QString PlainToolTip(const QString& text);
