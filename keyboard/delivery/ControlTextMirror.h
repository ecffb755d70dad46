#pragma once

#include "platform/WindowHandle.h"

class ControlText;
class TextMirror;

// Fills the keyboard's text mirror with the text and selection of the target's focus control, so that
// the message kinds that send the whole text send what the control holds plus what the keys add.
class ControlTextMirror
{
public:
    ControlTextMirror(ControlText& controlText, TextMirror& mirror);

    // The control's text and selection; an empty text when there is no control (0) or it cannot be read.
    void fill(WindowHandle focusControl);

    TextMirror& mirror() const
    {
        return m_mirror;
    }

private:
    ControlText& m_controlText;
    TextMirror& m_mirror;
};
