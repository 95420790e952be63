#include "stockdata/EditorWindowWidgets.h"

#include "platform/WindowPlacement.h"
#include "stockdata/DetailCard.h"
#include "stockdata/EditingHost.h"
#include "stockdata/LastPar.h"
#include "stockdata/Properties.h"
#include "stockdata/PurchasePicker.h"
#include "stockdata/StkSet.h"
#include "stockdata/TransactionForm.h"
#include "stockdata/frmPurchace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void EditorWindowWidgets::showTransaction(TransactionForm& form)
{
    frmPurchace window(form, m_host.mainWindowWidget());
    window.adjustSize();
    PlaceBelowTicker(&window, m_host.mainWindowWidget(), m_host.newsTickerTop());
    window.exec();
}

void EditorWindowWidgets::showPicker(PurchasePicker& picker)
{
    LastPar window(picker, m_host.mainWindowWidget());
    PlaceBelowTicker(&window, m_host.mainWindowWidget(), m_host.newsTickerTop());
    window.exec();
}

void EditorWindowWidgets::showDetailCard(std::unique_ptr<DetailCard> card)
{
    EditingHost& host = m_host;
    auto* window =
        new Properties(std::move(card), TileBase{host.mainWindowWidget(), [&host] { return host.newsTickerTop(); }});
    PlaceOnScreenBelowTicker(window, m_host.mainWindowWidget(), m_host.newsTickerTop());
    window->show();
    QApplication::processEvents();
}

void EditorWindowWidgets::showSetEditor()
{
    if (StkSet* open = StkSet::instance()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new StkSet(m_sets, m_host.mainWindowWidget());
    window->show();
}

bool PlaceBelowTicker(QWidget* dialog, const QWidget* mainWindow, int tickerTopTwips)
{
    if (!dialog || !mainWindow)
        return false;
    const QPoint clientOrigin = mainWindow->mapToGlobal(QPoint(0, 0));
    const QSize size = dialog->frameGeometry().size().expandedTo(dialog->size());
    PlaceWindow(*dialog, DialogPosition(mainWindow->frameGeometry(), clientOrigin.y(), tickerTopTwips, size));
    return true;
}

bool PlaceOnScreenBelowTicker(QWidget* dialog, const QWidget* mainWindow, int tickerTopTwips, bool innerWidth)
{
    if (!dialog || !mainWindow)
        return false;
    const QScreen* screen = mainWindow->screen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const int mainWidth = innerWidth ? mainWindow->width() : mainWindow->frameGeometry().width();
    const int width = std::max(dialog->frameGeometry().width(), dialog->width());
    PlaceWindow(*dialog, ScreenPositionBelowTicker(origin, mainWidth, tickerTopTwips, width));
    return true;
}

void CheckWhenLeft(QLineEdit* box, std::function<void()> check)
{
    QObject::connect(box, &QLineEdit::editingFinished, box, [box, check = std::move(check)] {
        if (box->hasFocus())
            return;
        const QWidget* next = QApplication::focusWidget();
        if (!next || next->window() != box->window() || qobject_cast<const QAbstractButton*>(next))
            return;
        QMetaObject::invokeMethod(
            box,
            [box = QPointer<QLineEdit>(box), check] {
                if (box && box->isVisible())
                    check();
            },
            Qt::QueuedConnection);
    });
}
