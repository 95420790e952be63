#pragma once

#include "stockdata/EditorWindows.h"

#include <functional>

class EditingHost;
class QLineEdit;
class QWidget;
class StockSets;

// The program's editing windows: frmPurchace, LastPar, Properties and StkSet, owned
// by the main window and placed below its ticker. The main window makes one, given
// itself and the program's sets, and hands it to the parts that open them.
class EditorWindowWidgets final : public EditorWindows
{
public:
    EditorWindowWidgets(EditingHost& host, StockSets& sets) : m_host(host), m_sets(sets) {}

    void showTransaction(TransactionForm& form) override;
    void showPicker(PurchasePicker& picker) override;
    void showDetailCard(std::unique_ptr<DetailCard> card) override;
    void showSetEditor() override;

private:
    EditingHost& m_host;
    StockSets& m_sets;
};

// Places dialog like DialogPosition on mainWindow, whose news ticker's top lies
// tickerTopTwips into its client area. False (the dialog stays) when there is no
// dialog or no main window.
bool PlaceBelowTicker(QWidget* dialog, const QWidget* mainWindow, int tickerTopTwips);
// Places dialog by ScreenPositionBelowTicker on the screen of mainWindow, with the
// main window's outer width, or its inner width when innerWidth. False as above.
bool PlaceOnScreenBelowTicker(QWidget* dialog, const QWidget* mainWindow, int tickerTopTwips, bool innerWidth = false);

// Calls check when the user has left box for another control of its window, once the
// focus has moved (check may give it back), never while typing. Leaving for a button
// (OK and Apply check what they store, Cancel stores nothing) or for another window,
// and Return in the box (the window's default button confirms, and checks), call
// nothing.
void CheckWhenLeft(QLineEdit* box, std::function<void()> check);
