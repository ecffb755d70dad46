/*
 * Brings a window to the front and polls the foreground window through the delivery queue's
 * pauses, calling the focus-change hooks around it when asked.
 */
#include "keyboard/delivery/TargetActivation.h"

#include "keyboard/delivery/DeliveryQueue.h"
#include "platform/WindowSystem.h"
#include "plugins/PlugInHookPoints.h"

TargetActivation::TargetActivation(WindowSystem& windows, PlugInHookPoints& hooks, DeliveryQueue& queue)
    : m_windows(windows)
    , m_hooks(hooks)
    , m_queue(queue)
{}

DeliveryTask TargetActivation::activate(WindowHandle window, bool withKeyHooks, std::weak_ptr<TLetterModel> hookKey)
{
    if (withKeyHooks)
        m_hooks.NotifyBeforeFocusChange(hookKey.lock().get());
    if (m_windows.isWindow(window) && m_windows.activateWindow(window).ok()) {
        for (int i = 0; i < 30 && m_windows.foregroundWindow() != window; ++i)
            co_await m_queue.pause(10);
    }
    // The after-hook runs even when the window was gone or its activation failed, so each
    // before-hook call has its pair.
    if (withKeyHooks)
        m_hooks.NotifyAfterFocusChange(hookKey.lock().get());
}
