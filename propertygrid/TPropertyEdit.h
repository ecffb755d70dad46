#pragma once

#include "propertygrid/TPropertyEditorControl.h"

#include <QLineEdit>

// Shows an integer, float or string and writes it on Enter. Floats are read with ',' or '.'; numbers
// that do not convert write nothing; text that Windows-1252 cannot hold is refused with a message and
// stays in the edit for the user to correct.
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
