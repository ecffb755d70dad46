/*
 * Activates a window for key delivery between the plug-in hooks' before and after focus-change
 * notices, which run even when activation fails.
 */
#include "keyboard/TargetActivation.h"

#include "keyboard/DeliveryQueue.h"
#include "plugins/PlugInHookPoints.h"
#include "platform/WindowSystem.h"

TargetActivation::TargetActivation(WindowSystem& windows, PlugInHookPoints& hooks, DeliveryQueue& queue)
    : m_windows(windows)
    , m_hooks(hooks)
    , m_queue(queue)
{}

DeliveryTask TargetActivation::activate(WindowHandle window, TLetterModel* key)
{
    m_hooks.NotifyBeforeFocusChange(key);
    if (m_windows.isWindow(window) && m_windows.activateWindow(window).ok()) {
        // At most 30 pauses of 10 each; the loop gives up without error if the window never
        // becomes foreground.
        for (int i = 0; i < 30 && m_windows.foregroundWindow() != window; ++i)
            co_await m_queue.pause(10);
    }
    m_hooks.NotifyAfterFocusChange(key);
}
