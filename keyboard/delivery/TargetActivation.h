#pragma once

#include "keyboard/delivery/DeliveryTask.h"
#include "platform/WindowHandle.h"

#include <memory>

class DeliveryQueue;
class PlugInHookPoints;
class TLetterModel;
class WindowSystem;

// Brings the remembered target window to the front before a key goes out to it, between the plug-in
// hooks before and after the focus change.
class TargetActivation
{
public:
    TargetActivation(WindowSystem& windows, PlugInHookPoints& hooks, DeliveryQueue& queue);

    // The window manager activates asynchronously: keys sent before it did would go elsewhere, so this
    // waits (up to 300 ms, in steps of 10 ms) until the window is the foreground window. A window that
    // is gone, or a request that failed, is not waited for. withKeyHooks: the hooks are called, with
    // hookKey as it is when each is called (nil once the layout has freed it).
    DeliveryTask activate(WindowHandle window, bool withKeyHooks, std::weak_ptr<TLetterModel> hookKey);

private:
    WindowSystem& m_windows;
    PlugInHookPoints& m_hooks;
    DeliveryQueue& m_queue;
};
