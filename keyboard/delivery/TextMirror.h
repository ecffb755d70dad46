#pragma once

#include <QString>

// The keyboard's copy of the target control's text and selection (the hidden edit that the panel types
// into as well), as the key delivery reads and sets it for the message kinds.
class TextMirror
{
public:
    virtual ~TextMirror() = default;

    virtual QString text() const = 0;
    // The selection as character offsets; both are the caret position when nothing is selected.
    virtual int selectionStart() const = 0;
    virtual int selectionEnd() const = 0;
    virtual void setText(const QString& text) = 0;
    // start == end places the caret.
    virtual void setSelection(int start, int end) = 0;
};
