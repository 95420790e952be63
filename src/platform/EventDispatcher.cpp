/*
 * Sets QT_NO_GLIB while this object lives when it was unset before; chosen or the destructor
 * removes it, only if this object set it, and once.
 */
#include "platform/EventDispatcher.h"

#include <QByteArray>
#include <QtGlobal>

namespace {
const char kNoGlib[] = "QT_NO_GLIB";
}

PlainEventDispatcher::PlainEventDispatcher()
{
    if (!qEnvironmentVariableIsSet(kNoGlib))
        m_set = qputenv(kNoGlib, "1");
}

PlainEventDispatcher::~PlainEventDispatcher()
{
    chosen();
}

void PlainEventDispatcher::chosen()
{
    if (m_set)
        qunsetenv(kNoGlib);
    m_set = false;
}
