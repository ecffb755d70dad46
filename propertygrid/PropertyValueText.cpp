/*
 * Turns a property's current value into the text a value label shows. FloatPropertyText looks for
 * the fewest significant digits that read back to the same Single before it formats the value.
 * PropertyLabelText reads the value through the property's type info and picks a text by type
 * kind. Floats go through FloatPropertyText, and strings are cut and bounded before they are laid
 * out.
 */
#include "propertygrid/PropertyValueText.h"

#include "layout/DrawnText.h"
#include "persistence/Kwobjecttools.h"
#include "persistence/NumberText.h"
#include "persistence/Windows1252.h"
#include "propertygrid/TKwProperty.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

QString FloatPropertyText(double value, TFloatType type)
{
    if (type == ftSingle) {
        const auto single = static_cast<float>(value);
        // Tries 1 to 9 significant digits; 9 are enough for any finite float, so the loop returns
        // for those. For 0.1f, "%.1g" gives "0.1", whose double converts back to the same float,
        // so 0.1 is formatted instead of 0.100000001490116.
        for (int digits = 1; digits <= 9; ++digits) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(single));
            const double decimal = std::strtod(buffer, nullptr);
            // A NaN never compares equal to itself, so it falls through every digit count to the
            // general format below.
            if (static_cast<float>(decimal) == single)
                // The double nearest to a short decimal prints as that decimal in 15 digits.
                return ansiToUnicode(FloatToStrGeneral(decimal));
        }
    }
    // Doubles, and any Single that no digit count matched, get the general format of the value as
    // given.
    return ansiToUnicode(FloatToStrGeneral(value));
}

bool PropertyLabelText(const TKwProperty& property, QString& text)
{
    const TPropInfo& info = property.PropInfo;
    const TObject* instance = property.Instance;
    // With no type info or no object there is nothing to read; false leaves text as it was.
    if (!info.PropType || !instance)
        return false;
    switch (info.PropType->Kind) {
    case tkInteger:
        text = QString::number(GetOrdPropValue(instance, info));
        return true;
    case tkChar:
        text.clear();
        return true;
    case tkEnumeration: {
        const std::int64_t value = GetOrdPropValue(instance, info);
        if (property.IsBoolean()) {
            // Only the low byte decides, so a stored 256 reads as Nein and 257 as Ja.
            text = (value & 0xFF) != 0 ? QStringLiteral("Ja") : QStringLiteral("Nein");
            return true;
        }
        const auto& names = info.PropType->Identifiers;
        // Identifiers start at the type's lowest ordinal: with MinValue 2 and value 4 the index is
        // 2. An ordinal outside the names shows as its number.
        const std::int64_t index = value - info.PropType->MinValue;
        text = index >= 0 && index < static_cast<std::int64_t>(names.size())
                   ? ansiToUnicode(names[static_cast<std::size_t>(index)])
                   : QString::number(value);
        return true;
    }
    case tkFloat:
        text = FloatPropertyText(GetFloatPropValue(instance, info), info.PropType->FloatType);
        return true;
    case tkString:
    case tkLString:
    case tkWString: {
        // A label shows a line: a value of megabytes is cut before it is converted and laid out.
        const AnsiString value = GetStrPropValue(instance, info);
        // The text handed to bounded keeps one byte more than MaxCaption, so it stays longer than
        // the limit whenever the value was.
        const auto shown = static_cast<std::size_t>(DrawnText::MaxCaption + 1);
        text = DrawnText::bounded(ansiToUnicode(value.size() > shown ? value.substr(0, shown) : value));
        return true;
    }
    case tkSet: {
        const std::int64_t mask = GetOrdPropValue(instance, info);
        QStringList members;
        const TTypeInfo* element = info.PropType->CompType;
        if (element) {
            // Bit i of the mask selects identifier i, and only the first 32 names are tested. With
            // mask 5 and names A, B, C the text is "A,C". A set without an element type shows as
            // empty text.
            for (std::size_t i = 0; i < element->Identifiers.size() && i < 32; ++i) {
                if ((mask >> i) & 1)
                    members.append(ansiToUnicode(element->Identifiers[i]));
            }
        }
        text = members.join(QLatin1Char(','));
        return true;
    }
    case tkClass: {
        const TObject* object = GetObjectPropValue(instance, info);
        text = object ? ansiToUnicode(object->ClassName()) : QStringLiteral("NIL");
        return true;
    }
    default:
        return false;
    }
}
