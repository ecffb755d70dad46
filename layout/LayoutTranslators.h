#pragma once

#include "propertygrid/TAbstractPropertyTranslator.h"

// German labels of the key's properties in the editor's key inspector.
class TLetterModelPropertyTranslator : public TAbstractPropertyTranslator
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }
    void FillTranslations() override;
};

// German labels of the layout's options (with the two layout-option-block entries Align, AspectRatio).
class TLetterLineModelPropertyTranslator : public TAbstractPropertyTranslator
{
public:
    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }
    void FillTranslations() override;
};

// Registers both translator classes so that they are found by name; both programs call this once at
// start-up, and the unregister call when they end.
void RegisterLayoutPropertyTranslators();
void UnRegisterLayoutPropertyTranslators();
