#pragma once

#include "persistence/StandardTypes.h"
#include "propertygrid/TPropertyEditorControl.h"

#include <QPixmap>
#include <QToolButton>

// The flat button of the property grid that shows one of two states (a Boolean's value, a sub-object
// opened or closed), each with a glyph and a text colour of its own, and changes its state on a click.
// It answers the grid's TPropertyRefreshEvent with UpdatePropertyValue.
class TwoStateGlyphButton : public QToolButton, public TPropertyEditorControl
{
    Q_OBJECT

protected:
    explicit TwoStateGlyphButton(QWidget* parent);

    // Shows the glyph of the state the button is in, with that state's text colour; without a glyph
    // for it the look stays. Repaints in either case.
    void showStateGlyph(const QPixmap& glyph, TColor textColor);
    // The user clicked the button, after Qt's own click handling.
    virtual void clickedByUser() = 0;

    bool event(QEvent* event) override;
};
