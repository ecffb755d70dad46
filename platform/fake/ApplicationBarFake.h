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
    QRect windowBounds(WindowHandle window) override;

    const std::vector<Call>& calls() const
    {
        return m_calls;
    }
    void clearCalls()
    {
        m_calls.clear();
    }
    // What windowBounds() answers: by default nothing, so that the toolkit's geometry counts.
    void setWindowBounds(const QRect& bounds)
    {
        m_windowBounds = bounds;
    }
    // The windows docked now, with their last reservation.
    const QHash<WindowHandle, Dock>& docked() const
    {
        return m_docked;
    }

private:
    std::vector<Call> m_calls;
    QHash<WindowHandle, Dock> m_docked;
    QRect m_windowBounds;
};
