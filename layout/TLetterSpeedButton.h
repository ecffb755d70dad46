#pragma once

#include "layout/KeyControl.h"
#include "layout/TKwSpeedButton.h"
#include "persistence/StandardTypes.h"

class TImageList;
class TLetterModel;

// The button of one key on the keyboard panel, a key control (KeyControl): it refers to its key (never
// owns it) and can show an active frame: a pressed modifier, a toggle that is on, or the editor's
// selected key.
class TLetterSpeedButton : public TKwSpeedButton, public KeyControl
{
    Q_OBJECT

public:
    explicit TLetterSpeedButton(QWidget* parent = nullptr);

    // Brings the button's font, colours and picture up to date with its key (after plug-ins changed
    // the key); caption, active state and size stay as they are.
    void ApplyModelLook();

    // Mode keys (Shift, AltL, AltR, Control) flip their active state first, so that the panel's click
    // handler already sees the new state; toggles are flipped by the panel.
    void click() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Renders a key's built-in picture (InternalGlyphIndex of the list for its InternalGlyphSize) into a new
// bitmap that becomes the key's LetterGlyph. Without the matching list the key keeps a new, empty
// bitmap; the result says whether the picture was drawn.
bool RenderBuiltinPicture(TLetterModel& key, const TImageList* list16, const TImageList* list32);

// The QFont of a key: the base font with the key's name (when set), size (when above 0) and styles.
QFont letterFont(const TLetterModel& key, const QFont& base);
