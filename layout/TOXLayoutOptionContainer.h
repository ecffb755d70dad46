#pragma once

#include "persistence/StandardTypes.h"
#include "persistence/TypeInfo.h"

// The options of a layout that belong to the keyboard window, written as the first block of every
// layout file: application-bar docking, screen alignment and aspect ratio.
class TOXLayoutOptionContainer : public TPersistent
{
public:
    TOXLayoutOptionContainer() = default;
    virtual ~TOXLayoutOptionContainer() = default;

    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }

    // Back to the constructor values; nothing for nil.
    static void Reset(TOXLayoutOptionContainer* container);

    // Width-to-height ratio kept by the keyboard window; 0 keeps none.
    float AspectRatio = 0;
    TAlign Align = alNone;
    bool ActAsApplicationBar = false;
};
