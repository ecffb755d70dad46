/*
 * Describes the seven extra-border fields to the persistence layer and copies them between option
 * objects. staticClassInfo registers each field under its property name with its type, so the
 * fields can be read and written by name; Assign is the copy entry point and accepts only another
 * object of this class.
 */
#include "layout/TKwSpeedButtonExtraBorderOptions.h"

#include "persistence/ClassInfoBuilder.h"
#include "persistence/Exceptions.h"

const TClassInfo& TKwSpeedButtonExtraBorderOptions::staticClassInfo()
{
    using O = TKwSpeedButtonExtraBorderOptions;
    // A function-local static, built on the first call and shared by every later one.
    static const TClassInfo info =
        TClassInfoBuilder<O>("TKwSpeedButtonExtraBorderOptions", TPersistent::staticClassInfo())
            .field<&O::DrawExtraBorder>("DrawExtraBorder", TypeInfo_Boolean())
            .field<&O::ExtraBorderColor>("ExtraBorderColor", TypeInfo_TColor())
            .field<&O::ExtraBorderWidth>("ExtraBorderWidth", TypeInfo_Integer())
            .field<&O::ExtraBorderRoundPercent>("ExtraBorderRoundPercent", TypeInfo_Integer())
            .field<&O::ExtraBorderMargin>("ExtraBorderMargin", TypeInfo_Integer())
            .field<&O::ExtraBorderSecondWidth>("ExtraBorderSecondWidth", TypeInfo_Integer())
            .field<&O::ExtraBorderSecondColor>("ExtraBorderSecondColor", TypeInfo_TColor())
            .build();
    return info;
}

void TKwSpeedButtonExtraBorderOptions::Assign(const TPersistent* source)
{
    // The cast yields null both for a null source and for a source of any other class, and both
    // cases go to the exception.
    const auto* other = dynamic_cast<const TKwSpeedButtonExtraBorderOptions*>(source);
    if (!other) {
        const AnsiString sourceName = source ? source->ClassName() : AnsiString("nil");
        throw EConvertError("cannot Assign \"" + sourceName + "\" to \"TKwSpeedButtonExtraBorderOptions\".");
    }
    // Assigning an object to itself leaves it unchanged.
    if (other != this)
        *this = *other;
}
