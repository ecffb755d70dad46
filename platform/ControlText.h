#pragma once

#include "platform/PlatformResult.h"
#include "platform/WindowHandle.h"

#include <QString>

struct ControlTextContent
{
    PlatformResult result;
    QString text;
    // Selection as character offsets; both equal the caret position when nothing is selected.
    int selectionStart = 0;
    int selectionEnd = 0;
};

// The text of the control that has the keyboard focus in another program: the stand-in for WM_GETTEXT,
// EM_GETSEL, WM_SETTEXT and EM_SETSEL. On Linux this works only where the program exposes its text
// through the accessibility bus; otherwise every call answers NotSupported and changes nothing.
// Calls are bounded by short time-outs: one call blocks its caller for at most about a second, the
// first one up to two seconds more while the accessibility bus is started.
class ControlText
{
public:
    virtual ~ControlText() = default;

    // focusWindow: the remembered focus window; the focused text object of the program that owns it is
    // used. An empty text and selection 0 come with any failure.
    virtual ControlTextContent readText(WindowHandle focusWindow) = 0;
    virtual PlatformResult setText(WindowHandle focusWindow, const QString& text) = 0;
    // start == end places the caret; -1 as end means the end of the text.
    virtual PlatformResult setSelection(WindowHandle focusWindow, int start, int end) = 0;
};
