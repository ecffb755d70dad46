/*
 * Forwards every question about one plug-in service to the plug-in's entry points with the stored
 * index; nothing is cached, so each call asks the plug-in again.
 */
#include "plugins/TKwPlugInServiceInterface.h"

#include "plugins/TKwPlugInInterface.h"

std::uint8_t TKwPlugInServiceInterface::Kind() const
{
    return m_plugIn->ServiceKind(m_index);
}

QString TKwPlugInServiceInterface::Name() const
{
    return m_plugIn->ServiceName(m_index);
}

QString TKwPlugInServiceInterface::Description() const
{
    return m_plugIn->ServiceDescription(m_index);
}

int TKwPlugInServiceInterface::ID() const
{
    return m_plugIn->ServiceID(m_index);
}

int TKwPlugInServiceInterface::InputCount() const
{
    return m_plugIn->ServiceInputCount(m_index);
}

int TKwPlugInServiceInterface::OutputCount() const
{
    return m_plugIn->ServiceOutputCount(m_index);
}

void TKwPlugInServiceInterface::Execute() const
{
    // With a null host, the service has no IOrvexHost to call back into.
    m_plugIn->ExecuteService(m_index, nullptr);
}
