/*
 * Adapts the keyboard window's QLineEdit to TextMirror; with no selection, both selection ends
 * report the cursor position.
 */
#include "keyboard/LineEditTextMirror.h"

#include <QLineEdit>

LineEditTextMirror::LineEditTextMirror(QLineEdit& edit)
    : m_edit(edit)
{}

QString LineEditTextMirror::text() const
{
    return m_edit.text();
}

int LineEditTextMirror::selectionStart() const
{
    return m_edit.hasSelectedText() ? m_edit.selectionStart() : m_edit.cursorPosition();
}

int LineEditTextMirror::selectionEnd() const
{
    return m_edit.hasSelectedText() ? m_edit.selectionEnd() : m_edit.cursorPosition();
}

void LineEditTextMirror::setText(const QString& text)
{
    m_edit.setText(text);
}

void LineEditTextMirror::setSelection(int start, int end)
{
    // For example, start 3 and end 7 select 4 characters from 3; an end at or before the start
    // only places the cursor at start.
    if (end > start)
        m_edit.setSelection(start, end - start);
    else
        m_edit.setCursorPosition(start);
}
