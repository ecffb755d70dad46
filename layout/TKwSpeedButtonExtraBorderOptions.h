#pragma once

#include "persistence/StandardTypes.h"
#include "persistence/TypeInfo.h"

// The extra border of a TKwSpeedButton: one or two rounded-rectangle outlines drawn over the face of a
// button that is not marked. Every field starts at zero, so a new button draws no extra border.
class TKwSpeedButtonExtraBorderOptions : public TPersistent
{
public:
    TKwSpeedButtonExtraBorderOptions() = default;

    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }

    // Copies the fields of another TKwSpeedButtonExtraBorderOptions. Any other source, nil included,
    // raises EConvertError "cannot Assign "<source class>" to "TKwSpeedButtonExtraBorderOptions"."
    void Assign(const TPersistent* source);

    bool DrawExtraBorder = false;
    TColor ExtraBorderColor = 0;
    // Pen width of the first border; below 1 draws a one-pixel line.
    int ExtraBorderWidth = 0;
    // Width and height in pixels of the ellipse that rounds the corners (not a percentage, despite the
    // name the layout tools have always used).
    int ExtraBorderRoundPercent = 0;
    // Inset of both borders from the button's edges, in pixels.
    int ExtraBorderMargin = 0;
    // Pen width of the second border, drawn under the first; 0 draws none.
    int ExtraBorderSecondWidth = 0;
    TColor ExtraBorderSecondColor = 0;

    friend bool operator==(const TKwSpeedButtonExtraBorderOptions& a, const TKwSpeedButtonExtraBorderOptions& b)
    {
        return a.DrawExtraBorder == b.DrawExtraBorder && a.ExtraBorderColor == b.ExtraBorderColor
               && a.ExtraBorderWidth == b.ExtraBorderWidth && a.ExtraBorderRoundPercent == b.ExtraBorderRoundPercent
               && a.ExtraBorderMargin == b.ExtraBorderMargin && a.ExtraBorderSecondWidth == b.ExtraBorderSecondWidth
               && a.ExtraBorderSecondColor == b.ExtraBorderSecondColor;
    }
};
