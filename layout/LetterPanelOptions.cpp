/*
 * Moves the nine layout options between the panel's own copy and a line model in either direction.
 * The colour goes through SetColor, so taking options from a model also runs the repaint hook.
 */
#include "layout/LetterPanelOptions.h"

#include "layout/TLetterLineModel.h"

void LetterPanelOptions::SetColor(TColor color)
{
    m_color = color;
    // The hook is virtual and empty here; a derived panel repaints in it.
    colorChanged();
}

void LetterPanelOptions::copyOptionsTo(TLetterLineModel& model) const
{
    model.AutoFill = AutoFill;
    model.AutoUpperCaption = AutoUpperCaption;
    model.Transparent = Transparent;
    model.UniCode = UniCode;
    model.BackgroundColor = m_color;
    model.MarginLeft = MarginLeft;
    model.MarginTop = MarginTop;
    model.MarginWidth = MarginWidth;
    model.MarginHeight = MarginHeight;
}

void LetterPanelOptions::takeOptionsFrom(const TLetterLineModel& model)
{
    AutoFill = model.AutoFill;
    AutoUpperCaption = model.AutoUpperCaption;
    Transparent = model.Transparent;
    UniCode = model.UniCode;
    // Uses the setter rather than the field, so that a colour read from a layout reaches the
    // screen.
    SetColor(model.BackgroundColor);
    MarginLeft = model.MarginLeft;
    MarginTop = model.MarginTop;
    MarginWidth = model.MarginWidth;
    MarginHeight = model.MarginHeight;
}
