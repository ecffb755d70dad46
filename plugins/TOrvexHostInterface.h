#pragma once

#include "plugins/GuiThreadCalls.h"
#include "plugins/orvex_plugin.h"

#include <QRecursiveMutex>

struct OrvexHostActions;

// IOrvexHost, the keyboard as plug-in services see it. Every call runs on the GUI thread: a call from a
// plug-in's own thread is carried over and waited for (GuiThreadCalls); its key events and modifier
// changes (KeyEvent, PressModifiers, ReleaseModifiers) wait for their turn behind the clicks being
// delivered (DeliveryControl::RunInTurn). The twelve acting operations
// (KeyEvent to SetLayoutByUniqueId) take HostLock, a recursive lock, so a service that is called from a
// hook they lead to may call them again. AddRef and Release count nothing: the interface lives as long
// as the keyboard window.
class TOrvexHostInterface
{
public:
    explicit TOrvexHostInterface(OrvexHostActions& actions);
    ~TOrvexHostInterface();
    TOrvexHostInterface(const TOrvexHostInterface&) = delete;
    TOrvexHostInterface& operator=(const TOrvexHostInterface&) = delete;

    IOrvexHost* Interface()
    {
        return &m_object.iface;
    }
    // Calls from other threads are answered with 0 and do nothing while closed (the always-running
    // services are being stopped, or the keyboard goes).
    GuiThreadCalls& Calls()
    {
        return m_calls;
    }

    struct Object
    {
        IOrvexHost iface;
        TOrvexHostInterface* host;
    };

    OrvexHostActions& Actions()
    {
        return m_actions;
    }
    QRecursiveMutex HostLock;

private:
    Object m_object;
    OrvexHostActions& m_actions;
    GuiThreadCalls m_calls;
};
