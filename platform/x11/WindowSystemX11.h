#pragma once

#include "platform/WindowSystem.h"

#include <memory>
#include <optional>
#include <vector>

class WindowSystemWatchX11;
class X11Session;

// Windows through EWMH (_NET_ACTIVE_WINDOW) where a window manager provides it, and through the core
// input focus where none runs. Changes are heard of on a connection of their own (WindowSystemWatchX11),
// opened at the first changeCount().
class WindowSystemX11 : public WindowSystem
{
public:
    explicit WindowSystemX11(std::shared_ptr<X11Session> session);
    ~WindowSystemX11() override;

    std::uint64_t changeCount() override;
    WindowHandle foregroundWindow() override;
    WindowHandle focusWindow() override;
    bool isWindow(WindowHandle window) override;
    bool isManaged(WindowHandle window) override;
    PlatformResult activateWindow(WindowHandle window) override;
    WindowInfo windowInfo(WindowHandle window) override;
    void raiseWindow(WindowHandle window) override;
    bool coveredByOrdinaryWindow(WindowHandle window) override;

private:
    bool hasEwmhWindowManager();
    WindowHandle topLevelOf(WindowHandle window);
    WindowHandle parentOf(WindowHandle window);
    // The top-level windows from the bottom up: the window manager's clients, or the root's children
    // where none runs.
    std::vector<WindowHandle> stackingOrder();
    // The window as shown on the root: its bounds there, empty when it is not shown (or gone).
    struct Shown
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool keptOnTop = false;
    };
    std::optional<Shown> shown(WindowHandle window);

    std::shared_ptr<X11Session> m_session;
    std::unique_ptr<WindowSystemWatchX11> m_watch;
    bool m_watchOpened = false;
    std::uint64_t m_unwatchedChanges = 0;
};
