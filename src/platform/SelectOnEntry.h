#pragma once

class QLineEdit;

// A box that holds a figure the program put there (a default such as the alert
// prices' "0", a computed date, a stored value) shows it selected when the user
// enters the box, by the mouse, the keyboard or a window that opens with the focus in
// it, so the first key typed replaces the figure instead of joining it ("1.2", not
// "01.2"). Once the user has typed in the box it behaves as any box (the caret goes
// where it is clicked) until the program puts a figure there again. A click that drags
// a selection of its own keeps it.
void SelectOnEntry(QLineEdit* box);
