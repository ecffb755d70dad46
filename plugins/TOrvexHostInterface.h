#pragma once

#include "plugins/GuiThreadCalls.h"
#include "plugins/orvex_plugin.h"

struct OrvexHostActions;

// IOrvexHost, the keyboard as plug-in services see it. Every call runs on the GUI thread: a call from a
// plug-in's own thread is carried over and waited for (GuiThreadCalls); its key events and modifier
// changes (KeyEvent, PressModifiers, ReleaseModifiers) wait for their turn behind the clicks being
// delivered (DeliveryControl::RunInTurn). So the GUI thread serialises the operations of all services'
// threads, the acting ones and the property accessors alike, against each other and against the
// keyboard's own work, and no lock is needed: one taken there could only ever be taken by that thread.
// That holds as long as no operation runs an event loop of its own (a modal dialog, processEvents):
// another thread's waiting call would run inside it. A service called at a hook that an operation leads
// to (KeyEvent passes hook 19) is on the GUI thread and calls the host again at once, nested.
// AddRef and Release count nothing: the interface lives as long as the keyboard window.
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

private:
    Object m_object;
    OrvexHostActions& m_actions;
    GuiThreadCalls m_calls;
};
