/*
 * Reads and writes the text and selection of a QLineEdit held through a QPointer. Once the edit is
 * deleted, or while none is set, every read gives empty text or 0 and every write does nothing.
 */
#include "keyboard/delivery/LineEditTextMirror.h"

LineEditTextMirror::LineEditTextMirror(QLineEdit* edit)
    : m_edit(edit)
{}

QString LineEditTextMirror::text() const
{
    return m_edit ? m_edit->text() : QString();
}

int LineEditTextMirror::selectionStart() const
{
    if (!m_edit)
        return 0;
    // Without a selection, start and end are both the cursor position, which is an empty range.
    return m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
}

int LineEditTextMirror::selectionEnd() const
{
    if (!m_edit)
        return 0;
    return m_edit->hasSelectedText() ? m_edit->selectionEnd() : m_edit->cursorPosition();
}

void LineEditTextMirror::setText(const QString& text)
{
    if (m_edit)
        m_edit->setText(text);
}

void LineEditTextMirror::setSelection(int start, int end)
{
    if (!m_edit)
        return;
    // An empty or reversed range only places the cursor at start.
    if (end > start)
        m_edit->setSelection(start, end - start);
    else
        m_edit->setCursorPosition(start);
}
