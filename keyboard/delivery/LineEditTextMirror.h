#pragma once

#include "keyboard/delivery/TextMirror.h"

#include <QLineEdit>
#include <QPointer>

// The text mirror kept in the keyboard window's hidden edit. The keyboard makes that edit only when its
// options need a mirror: until then the mirror is empty and setting it does nothing.
class LineEditTextMirror : public TextMirror
{
public:
    explicit LineEditTextMirror(QLineEdit* edit = nullptr);

    void SetEdit(QLineEdit* edit)
    {
        m_edit = edit;
    }

    QString text() const override;
    int selectionStart() const override;
    int selectionEnd() const override;
    void setText(const QString& text) override;
    void setSelection(int start, int end) override;

private:
    QPointer<QLineEdit> m_edit;
};
