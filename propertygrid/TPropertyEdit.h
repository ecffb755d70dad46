#pragma once

#include "propertygrid/TPropertyEditorControl.h"

#include <QLineEdit>

// Shows an integer, float or string and writes it on Enter. Floats are read with ',' or '.'; numbers
// that do not convert write nothing; text that Windows-1252 cannot hold is refused with a message. After
// a refusal the edit shows the property's value again, so that it never shows what the property does
// not hold.
class TPropertyEdit : public QLineEdit, public TPropertyEditorControl
{
    Q_OBJECT

public:
    explicit TPropertyEdit(QWidget* parent = nullptr);
    ~TPropertyEdit() override;

    void Bind(TKwProperty* property) override;
    void UpdatePropertyValue() override;
    void Apply();

    bool ApplyOnChange = false;

protected:
    bool event(QEvent* event) override;

private:
    void textEdited();

    bool m_showing = false;
};
