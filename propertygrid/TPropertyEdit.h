#pragma once

#include "propertygrid/TPropertyEditorControl.h"

#include <QLineEdit>

// Shows an integer, float or string and writes what the user typed on Enter and when the edit is left
// in any other way (Tab, a click elsewhere, another window): leaving with nothing typed writes nothing.
// Escape drops what was typed and shows the property's value again. Floats are read with ',' or '.';
// numbers that do not convert write nothing; text that Windows-1252 cannot hold is refused with a
// message. After a refusal the edit shows the property's value again, so that it never shows what the
// property does not hold.
//
// A string longer than MaxEditableLength is shown cut, and the edit is read-only: it cannot hold the
// whole value, and writing back the part it holds would drop the rest. Typing or pasting past that
// length keeps what fits, and a message says so (the edit never cuts a text without a word).
class TPropertyEdit : public QLineEdit, public TPropertyEditorControl
{
    Q_OBJECT

public:
    // The most characters the edit holds (QLineEdit's own limit on what is typed or set).
    static constexpr qsizetype MaxEditableLength = 32767;

    explicit TPropertyEdit(QWidget* parent = nullptr);
    ~TPropertyEdit() override;

    void Bind(TKwProperty* property) override;
    void UpdatePropertyValue() override;
    void ApplyPendingInput() override;
    void Apply();
    // The user typed something that is not written yet.
    bool HasPendingInput() const;
    // The value is longer than the edit can hold: shown cut and not editable. Its length in characters.
    bool IsCut() const
    {
        return m_fullLength > MaxEditableLength;
    }
    qsizetype FullLength() const
    {
        return m_fullLength;
    }

    bool ApplyOnChange = false;

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textEdited();
    void inputTooLong();

    bool m_showing = false;
    qsizetype m_fullLength = 0;
};
