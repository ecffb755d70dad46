#pragma once

#include "propertygrid/TPropertyEditorControl.h"

#include <QSpinBox>

#include <cstdint>

// Shows an integer (or a float, rounded) and writes every change of its text at once; text that is no
// number writes 0. The values the user may enter are the property type's (a Byte takes no 300),
// narrowed by SetAllowedRange; they are the spin box's range, widened only to hold a value the property
// already has. A number outside them is refused with a message, and the edit shows the property's value
// again, as it does whenever the property did not take what was typed.
//
// The mouse wheel does not change the value: it scrolls the grid the edit lies in.
class TPropertySpinEdit : public QSpinBox, public TPropertyEditorControl
{
    Q_OBJECT

public:
    explicit TPropertySpinEdit(QWidget* parent = nullptr);

    void Bind(TKwProperty* property) override;
    void UpdatePropertyValue() override;
    void Apply();
    // The value the text stands for: 0 for text that is no integer.
    int SpinValue() const;
    // Narrows what the user may enter below the type's range; the full range again with the limits of
    // std::int64_t.
    void SetAllowedRange(std::int64_t minimum, std::int64_t maximum);
    // What the user may enter for the bound property: its type's range within the allowed range.
    std::int64_t Minimum() const;
    std::int64_t Maximum() const;

    bool ApplyOnChange = true;

protected:
    bool event(QEvent* event) override;
    // Cleared text stands for 0 on Enter too, as it did while typing.
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // A whole number outside the range is let through, to be refused with a word when it is applied.
    QValidator::State validate(QString& input, int& pos) const override;

private:
    void textEdited();
    // Shows the value the property holds now.
    void showPropertyValue();

    bool m_showing = false;
    std::int64_t m_allowedMinimum;
    std::int64_t m_allowedMaximum;
};
