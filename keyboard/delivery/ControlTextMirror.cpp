/*
 * Copies the focus control's text and selection into the text mirror, read through ControlText.
 */
#include "keyboard/delivery/ControlTextMirror.h"

#include "keyboard/delivery/TextMirror.h"
#include "platform/ControlText.h"

ControlTextMirror::ControlTextMirror(ControlText& controlText, TextMirror& mirror)
    : m_controlText(controlText)
    , m_mirror(mirror)
{}

void ControlTextMirror::fill(WindowHandle focusControl)
{
    ControlTextContent content;
    if (focusControl != 0)
        content = m_controlText.readText(focusControl);
    m_mirror.setText(content.text);
    const int start = content.selectionStart;
    // An end not after the start collapses to a caret: start 5, end 3 gives (5, 5).
    m_mirror.setSelection(start, content.selectionEnd > start ? content.selectionEnd : start);
}
