#pragma once

#include "propertygrid/TPropertyEditorControl.h"

#include <QComboBox>

// Lists the identifiers of an enumeration and writes a pick at once, or typed text on Enter when it
// names an identifier (ignoring case). Typed text never becomes a new entry of the list.
class TPropertyComboBox : public QComboBox, public TPropertyEditorControl
{
    Q_OBJECT

public:
    explicit TPropertyComboBox(QWidget* parent = nullptr);

    void Bind(TKwProperty* property) override;
    void UpdatePropertyValue() override;
    void Apply();

    bool ApplyOnChange = true;

protected:
    bool event(QEvent* event) override;

private:
    void picked();

    bool m_showing = false;
};
