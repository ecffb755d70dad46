#pragma once

#include <QString>

#include <functional>

class QWheelEvent;
class QWidget;
class TKwProperty;

// What the property grid needs of each of its editor controls, whatever Qt widget it is built on.
//
// A control never frees the TKwProperty it is bound to; the grid unbinds it (Bind(nullptr)) before it
// frees that object. Every control answers the posted TPropertyRefreshEvent with UpdatePropertyValue.
class TPropertyEditorControl
{
public:
    virtual ~TPropertyEditorControl() = default;

    // Stores the reference and, for a property with a type, shows its value; nil only unbinds.
    virtual void Bind(TKwProperty* property) = 0;
    // Shows the bound property's current value again.
    virtual void UpdatePropertyValue() = 0;
    // Writes what the user typed and has not confirmed yet, as confirming it would (with the same
    // refusals); nothing when there is nothing of the kind. The grid calls it before the control is
    // shown another object or filled anew, so that the input goes into the object it was typed for.
    virtual void ApplyPendingInput()
    {}

    TKwProperty* Property = nullptr;
    // Input the control refused, or a write the property refused, with a German message for the user.
    // Exceptions never leave a control's event handlers: they end here.
    std::function<void(const QString& message)> OnInputRefused;

protected:
    // Hands a wheel turned over the control to the widget it lies on (the grid's viewport, which
    // scrolls): the wheel never changes a value.
    static void ForwardWheel(QWidget* control, QWheelEvent* event);
    // Runs a write and turns whatever it raises into OnInputRefused; false when it raised.
    bool TryWrite(const std::function<void()>& write);
    void Refuse(const QString& message);
};
