#pragma once

#include <functional>

class QAbstractButton;
class QPushButton;
class QWidget;

// Escape and Return in a window, one rule for every window of the program that has a
// Cancel or Close button:
// - Escape does what that button does (its roll, what it stores, what it hands on),
//   never a bare hide;
// - Return, in a window given a default button, presses the push button that has the
//   focus, else the default button (drawn as the default from then on); a window
//   without one keeps Return as its controls use it.
// The keys are the window's shortcuts, so a control that claims the key for itself
// keeps it (Return in a box of several lines, Escape in an open list), and one that
// merely takes every key it is sent (a grid) does not swallow them. A held key
// presses once, and a key pressed while the button's work is still running (a roll
// processes events) is passed over. It serves plain top-level widgets and dialogs
// alike: in a QDialog it answers Escape before reject() would.
void AnswerDialogKeys(QWidget& window, QAbstractButton* closeButton, QPushButton* defaultButton = nullptr);
// The same for a window whose Close is not a push button (a label used as one).
void AnswerDialogKeys(QWidget& window, std::function<void()> close, QPushButton* defaultButton = nullptr);
