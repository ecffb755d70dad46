#pragma once

#include "platform/ApplicationBar.h"

#include <QHash>

#include <vector>

// Records every reservation and release; docked() tells what the desktop would see now.
class ApplicationBarFake : public ApplicationBar
{
public:
    struct Call
    {
        bool reserve = false; // false: release
        WindowHandle window = 0;
        BarEdge edge = BarEdge::Bottom;
        QRect bounds;
    };
    struct Dock
    {
        BarEdge edge = BarEdge::Bottom;
        QRect bounds;
    };

    PlatformResult reserve(WindowHandle window, BarEdge edge, const QRect& bounds) override;
    void release(WindowHandle window) override;

    const std::vector<Call>& calls() const
    {
        return m_calls;
    }
    void clearCalls()
    {
        m_calls.clear();
    }
    // The windows docked now, with their last reservation.
    const QHash<WindowHandle, Dock>& docked() const
    {
        return m_docked;
    }

private:
    std::vector<Call> m_calls;
    QHash<WindowHandle, Dock> m_docked;
};
