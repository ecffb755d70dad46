#pragma once

#include "propertygrid/TPropertyEditorControl.h"

#include <QLabel>

#include <functional>

// Shows any property's value as text (sets as their members' names, objects as their class name or
// "NIL"); never writes.
class TPropertyLabel : public QLabel, public TPropertyEditorControl
{
    Q_OBJECT

public:
    explicit TPropertyLabel(QWidget* parent = nullptr);

    void Bind(TKwProperty* property) override;
    void UpdatePropertyValue() override;

    std::function<void(TPropertyLabel* sender)> OnClick;

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
