/*
 * Wraps one property of one object together with the writes made into it. Each setter reads the
 * value before and after writing and raises OnValueChanged only when the two differ. SetInstance
 * switches the object and always raises OnObjectChanged. Events are copied into a local before the
 * call, since a handler may destroy this object and the std::function member with it. The type
 * queries give tkUnknown or an empty name when there is no type info.
 */
#include "propertygrid/TKwProperty.h"

#include "persistence/AsciiCase.h"
#include "persistence/Kwobjecttools.h"
#include "persistence/Windows1252.h"

TKwProperty::TKwProperty(TObject* instance, const TPropInfo& info)
    : Instance(instance)
    , PropInfo(info)
{}

void TKwProperty::SetInstance(TObject* instance)
{
    Instance = instance;
    if (OnObjectChanged) {
        // Copied for the same reason as in NotifyValueChanged. It is raised even when the new
        // instance is the old one.
        const TPropertyChangedEvent handler = OnObjectChanged;
        handler(this, PCK_NewObject);
    }
}

void TKwProperty::SetOrdValue(TObject* instance, const TPropInfo& info, std::int64_t value)
{
    // Read through the same info as the write, so the comparison sees what was stored: writing 257
    // to a byte that holds 1 raises nothing.
    const std::int64_t before = GetOrdPropValue(instance, info);
    SetOrdPropValue(instance, info, value);
    if (GetOrdPropValue(instance, info) != before)
        NotifyValueChanged();
}

void TKwProperty::SetFloatValue(TObject* instance, const TPropInfo& info, double value)
{
    const double before = GetFloatPropValue(instance, info);
    SetFloatPropValue(instance, info, value);
    // A NaN never equals itself, so writing to a float that holds NaN always reports a change.
    if (GetFloatPropValue(instance, info) != before)
        NotifyValueChanged();
}

void TKwProperty::SetStrValue(TObject* instance, const TPropInfo& info, const AnsiString& value)
{
    const AnsiString before = GetStrPropValue(instance, info);
    SetStrPropValue(instance, info, value);
    // Compares the strings as stored, so a write that leaves the string as it was reports nothing.
    if (GetStrPropValue(instance, info) != before)
        NotifyValueChanged();
}

void TKwProperty::NotifyValueChanged()
{
    if (OnValueChanged) {
        // The handler may free this object, and with it the function being called.
        const TPropertyChangedEvent handler = OnValueChanged;
        // Nothing of this object is touched after the call.
        handler(this, PCK_NewValue);
    }
}

bool TKwProperty::IsReadOnly() const
{
    return IsReadOnlyProperty(PropInfo);
}

bool TKwProperty::HasType() const
{
    return PropInfo.PropType != nullptr;
}

QString TKwProperty::GetPropertyName() const
{
    return ansiToUnicode(PropInfo.Name);
}

QString TKwProperty::GetTypeName() const
{
    return PropInfo.PropType ? ansiToUnicode(PropInfo.PropType->Name) : QString();
}

TTypeKind TKwProperty::Kind() const
{
    return PropInfo.PropType ? PropInfo.PropType->Kind : tkUnknown;
}

bool TKwProperty::IsBoolean() const
{
    // Kind is checked first and gives tkUnknown without type info, so PropType is non-null when
    // its name is read.
    return Kind() == tkEnumeration && sameTextAscii(PropInfo.PropType->Name, "boolean");
}
