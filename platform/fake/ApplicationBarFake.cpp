#include "platform/fake/ApplicationBarFake.h"

PlatformResult ApplicationBarFake::reserve(WindowHandle window, BarEdge edge, const QRect& bounds)
{
    m_calls.push_back({true, window, edge, bounds});
    m_docked.insert(window, {edge, bounds});
    return PlatformResult::success();
}

void ApplicationBarFake::release(WindowHandle window)
{
    m_calls.push_back({false, window, BarEdge::Bottom, {}});
    m_docked.remove(window);
}

QRect ApplicationBarFake::windowBounds(WindowHandle)
{
    return m_windowBounds;
}
