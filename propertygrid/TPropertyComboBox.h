#pragma once

#include "propertygrid/TPropertyEditorControl.h"

#include <QComboBox>

// Lists the identifiers of an enumeration and writes a pick from its list at once, or typed text on
// Enter when it names an identifier (ignoring case). Typed text never becomes a new entry of the list.
//
// Nothing else writes: leaving the box with text typed but not confirmed (another control or key
// clicked, the window disabled while it shows another object) drops that text and shows the
// property's value again, and the mouse wheel scrolls the grid instead of changing the value.
class TPropertyComboBox : public QComboBox, public TPropertyEditorControl
{
    Q_OBJECT

public:
    explicit TPropertyComboBox(QWidget* parent = nullptr);

    void Bind(TKwProperty* property) override;
    void UpdatePropertyValue() override;
    void Apply();

    bool ApplyOnChange = true;

    void showPopup() override;
    void hidePopup() override;

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void picked();

    bool m_showing = false;
    // While the list is open, and until the pick that closed it has been handled.
    bool m_listOpen = false;
};
