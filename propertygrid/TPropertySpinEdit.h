#pragma once

#include "propertygrid/TPropertyEditorControl.h"

#include <QSpinBox>

#include <cstdint>
#include <optional>

// Shows an integer (or a float, rounded) and writes every change of its text at once, so that what the
// property drives follows as the user types; text that is no number writes 0. The values the user may
// enter are the property type's (a Byte takes no 300), narrowed by SetAllowedRange; they are the spin
// box's range, widened only to hold a value the property already has.
//
// Typing 150 where 100 is the most writes 1 and 15 on its way. So a number that is refused (outside the
// range, or refused by the property) puts back the value the property held before the user's first
// change in the field, and the message says so; Escape puts that value back too. The value to put back
// is taken again after Enter and once the field is left; leaving shows what the property holds.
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
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // A whole number outside the range is let through, to be refused with a word when it is applied.
    QValidator::State validate(QString& input, int& pos) const override;

private:
    void textEdited();
    // Shows the value the property holds now.
    void showPropertyValue();
    // Before the user's first change since entering the field: the value a refusal puts back.
    void rememberEntryValue();
    // Writes the remembered value back, if any; false when the write unbound this edit.
    bool restoreEntryValue();
    // The text shown is refused: the remembered value goes back, and the message says why and which.
    void refuse(const QString& why);

    // A value of the bound property: its kind decides which half counts.
    struct HeldValue
    {
        std::int64_t ordinal = 0;
        double number = 0;
    };

    bool m_showing = false;
    std::optional<HeldValue> m_entryValue;
    // The refused number still shown; empty when the edit shows the property's value.
    QString m_refusedText;
    std::int64_t m_allowedMinimum;
    std::int64_t m_allowedMaximum;
};
