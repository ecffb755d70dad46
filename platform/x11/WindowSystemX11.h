#pragma once

#include "platform/WindowSystem.h"

#include <memory>

class X11Session;

// Windows through EWMH (_NET_ACTIVE_WINDOW) where a window manager provides it, and through the core
// input focus where none runs.
class WindowSystemX11 : public WindowSystem
{
public:
    explicit WindowSystemX11(std::shared_ptr<X11Session> session);
    ~WindowSystemX11() override;

    WindowHandle foregroundWindow() override;
    WindowHandle focusWindow() override;
    bool isWindow(WindowHandle window) override;
    PlatformResult activateWindow(WindowHandle window) override;
    WindowInfo windowInfo(WindowHandle window) override;

private:
    bool hasEwmhWindowManager();
    WindowHandle topLevelOf(WindowHandle window);
    WindowHandle parentOf(WindowHandle window);

    std::shared_ptr<X11Session> m_session;
};
