#pragma once

#include "keyboard/TextMirror.h"

class QLineEdit;

// The text mirror kept in the keyboard window's hidden edit.
class LineEditTextMirror : public TextMirror
{
public:
    explicit LineEditTextMirror(QLineEdit& edit);

    QString text() const override;
    int selectionStart() const override;
    int selectionEnd() const override;
    void setText(const QString& text) override;
    void setSelection(int start, int end) override;

private:
    QLineEdit& m_edit;
};
