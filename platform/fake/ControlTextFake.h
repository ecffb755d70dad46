#pragma once

#include "platform/ControlText.h"

#include <QHash>
#include <QStringList>

// Focus controls whose text tests set. A window without a control set answers NotSupported, like a
// program without an accessibility bridge. setText and setSelection change the stored control and are
// recorded.
class ControlTextFake : public ControlText
{
public:
    ControlTextContent readText(WindowHandle focusWindow) override;
    PlatformResult setText(WindowHandle focusWindow, const QString& text) override;
    PlatformResult setSelection(WindowHandle focusWindow, int start, int end) override;

    void setControl(WindowHandle focusWindow, const QString& text, int selectionStart = 0, int selectionEnd = 0);
    void removeControl(WindowHandle focusWindow);
    ControlTextContent control(WindowHandle focusWindow) const;
    // "settext <text>", "setsel <start> <end>"
    const QStringList& log() const
    {
        return m_log;
    }
    void clear()
    {
        m_log.clear();
    }

private:
    QHash<WindowHandle, ControlTextContent> m_controls;
    QStringList m_log;
};
