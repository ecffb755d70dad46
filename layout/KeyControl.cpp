/*
 * Stores a key control's model, active state and frame colour; each setter repaints the widget.
 */
#include "layout/KeyControl.h"

#include "layout/ColorConversion.h"

#include <QWidget>

KeyControl::KeyControl(QWidget& widget)
    : m_widget(widget)
    , m_activeColor(clBlue)
{}

KeyControl* KeyControl::of(QWidget* widget)
{
    return dynamic_cast<KeyControl*>(widget);
}

void KeyControl::SetLetterModel(TLetterModel* model)
{
    m_letterModel = model;
    // update() only schedules the repaint, so several setter calls in a row draw once.
    m_widget.update();
}

void KeyControl::SetActive(bool active)
{
    m_active = active;
    m_widget.update();
}

void KeyControl::SetActiveColor(TColor color)
{
    m_activeColor = color;
    m_widget.update();
}
