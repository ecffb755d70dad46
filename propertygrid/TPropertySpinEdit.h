#pragma once

#include "propertygrid/TPropertyEditorControl.h"

#include <QSpinBox>

// Shows an integer (or a float, rounded) and writes every change of its text at once. The range is
// the property type's, so that a Byte cannot be given 300; text that is no number writes 0.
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

    bool ApplyOnChange = true;

protected:
    bool event(QEvent* event) override;
    // Cleared text stands for 0 on Enter too, as it did while typing.
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textEdited();

    bool m_showing = false;
};
