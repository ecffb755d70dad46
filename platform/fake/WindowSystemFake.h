#pragma once

#include "platform/WindowSystem.h"

#include <QHash>
#include <QSet>

#include <vector>

// A desktop whose windows tests set up. activateWindow() on an existing window makes it the
// foreground and focus window, as a window manager would, and is recorded. Every change a test or an
// activation makes moves changeCount(); queries() counts what a real desktop answers with a round trip
// or more.
class WindowSystemFake : public WindowSystem
{
public:
    std::uint64_t changeCount() override
    {
        return m_changes;
    }
    WindowHandle foregroundWindow() override;
    WindowHandle focusWindow() override;
    bool isWindow(WindowHandle window) override;
    // As a test sets it (setManaged); no window is managed at first.
    bool isManaged(WindowHandle window) override
    {
        return m_managed.contains(window);
    }
    void setManaged(WindowHandle window, bool managed)
    {
        if (managed)
            m_managed.insert(window);
        else
            m_managed.remove(window);
    }
    PlatformResult activateWindow(WindowHandle window) override;
    WindowInfo windowInfo(WindowHandle window) override;
    // Recorded; the window stays as covered as it was (a window manager that does not let it rise).
    void raiseWindow(WindowHandle window) override
    {
        m_raised.push_back(window);
    }
    const std::vector<WindowHandle>& raised() const
    {
        return m_raised;
    }
    // True unless the test says the window is not covered.
    bool coveredByOrdinaryWindow(WindowHandle window) override;
    void setCovered(WindowHandle window, bool covered);

    // Adds a window (it exists from now on).
    void addWindow(WindowHandle window, const WindowInfo& info = {});
    void removeWindow(WindowHandle window);
    void setForegroundWindow(WindowHandle window)
    {
        m_foreground = window;
        ++m_changes;
    }
    void setFocusWindow(WindowHandle window)
    {
        m_focus = window;
        ++m_changes;
    }
    const std::vector<WindowHandle>& activations() const
    {
        return m_activations;
    }
    // How often foregroundWindow(), focusWindow() and coveredByOrdinaryWindow() were asked.
    int queries() const
    {
        return m_queries;
    }

private:
    QSet<WindowHandle> m_windows;
    QHash<WindowHandle, WindowInfo> m_info;
    WindowHandle m_foreground = 0;
    WindowHandle m_focus = 0;
    std::vector<WindowHandle> m_activations;
    std::vector<WindowHandle> m_raised;
    QSet<WindowHandle> m_uncovered;
    QSet<WindowHandle> m_managed;
    std::uint64_t m_changes = 0;
    int m_queries = 0;
};
