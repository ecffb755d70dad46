/*
 * Sets QT_NO_GLIB to 1 unless it is already set, and unsets it at destruction only if it was set
 * here.
 */
#include "vexpad/PlainEventDispatcherScope.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

constexpr const char* kNoGlib = "QT_NO_GLIB";

} // namespace

PlainEventDispatcherScope::PlainEventDispatcherScope()
{
    if (qEnvironmentVariableIsSet(kNoGlib))
        return;
    // m_setHere keeps qputenv's result, so a failed put leaves nothing to unset.
    m_setHere = qputenv(kNoGlib, QByteArrayLiteral("1"));
}

PlainEventDispatcherScope::~PlainEventDispatcherScope()
{
    if (m_setHere)
        qunsetenv(kNoGlib);
}
