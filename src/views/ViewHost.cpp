#include "views/ViewHost.h"

#include "platform/FlexGrid.h"

#include <QObject>
#include <QVariant>

void ViewHost::discardZoom(FlexGrid* grid)
{
    // The zoom window holding the grid was made hidden and never shown: it goes. (This
    // layer knows windows only as objects; a widget answers its "visible" property.)
    QObject* window = grid ? grid->parent() : nullptr;
    if (window && window->isWidgetType() && !window->property("visible").toBool())
        window->deleteLater();
}
