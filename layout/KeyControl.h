#pragma once

#include "persistence/StandardTypes.h"

class QWidget;
class TLetterModel;

// What both key controls of a panel are, the button of a key (TLetterSpeedButton) and the cell of an
// ltNone key (TLetterControl): the view of one key, which it refers to and never owns, able to show an
// active frame (a pressed modifier, a toggle that is on, the editor's selected key). Each draws the
// frame in its own way; every change here repaints it.
class KeyControl
{
public:
    // The key control a widget is; nil for any other widget (and for nil).
    static KeyControl* of(QWidget* widget);

    virtual ~KeyControl() = default;

    TLetterModel* LetterModel() const
    {
        return m_letterModel;
    }
    void SetLetterModel(TLetterModel* model);
    bool Active() const
    {
        return m_active;
    }
    // Stores and repaints, also when the value does not change.
    void SetActive(bool active);
    TColor ActiveColor() const
    {
        return m_activeColor;
    }
    void SetActiveColor(TColor color);

protected:
    // widget: the control itself, which is repainted.
    explicit KeyControl(QWidget& widget);

private:
    QWidget& m_widget;
    TLetterModel* m_letterModel = nullptr;
    bool m_active = false;
    TColor m_activeColor;
};
