/*
 * Holds a desktop built by the test in sets and hashes. It counts every state change and every
 * query that a real desktop would answer with a round trip.
 */
#include "platform/fake/WindowSystemFake.h"

WindowHandle WindowSystemFake::foregroundWindow()
{
    ++m_queries;
    return m_foreground;
}

WindowHandle WindowSystemFake::focusWindow()
{
    ++m_queries;
    return m_focus;
}

bool WindowSystemFake::isWindow(WindowHandle window)
{
    return m_windows.contains(window);
}

PlatformResult WindowSystemFake::activateWindow(WindowHandle window)
{
    // Each attempt is recorded before the existence check, so activations() also lists the
    // attempts that failed.
    m_activations.push_back(window);
    if (!m_windows.contains(window))
        return PlatformResult::failed(QStringLiteral("no such window"));
    m_foreground = window;
    m_focus = window;
    ++m_changes;
    return PlatformResult::success();
}

WindowInfo WindowSystemFake::windowInfo(WindowHandle window)
{
    // An unknown window gets a default-constructed WindowInfo from QHash::value.
    return m_info.value(window);
}

void WindowSystemFake::addWindow(WindowHandle window, const WindowInfo& info)
{
    m_windows.insert(window);
    m_info.insert(window, info);
    ++m_changes;
}

void WindowSystemFake::removeWindow(WindowHandle window)
{
    m_windows.remove(window);
    m_info.remove(window);
    ++m_changes;
}

bool WindowSystemFake::coveredByOrdinaryWindow(WindowHandle window)
{
    ++m_queries;
    // A window counts as covered unless setCovered(window, false) listed it, so an unknown handle
    // is reported covered.
    return !m_uncovered.contains(window);
}

void WindowSystemFake::setCovered(WindowHandle window, bool covered)
{
    if (covered)
        m_uncovered.remove(window);
    else
        m_uncovered.insert(window);
    ++m_changes;
}
