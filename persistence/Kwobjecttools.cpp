/*
 * Looks up published properties and methods by name through an object's class info, and reads or
 * writes property values through the accessor functions each property descriptor carries. Each
 * typed getter and setter checks that the descriptor has an accessor of the wanted family and
 * raises EInvalidCast when it has none. Each setter first raises EOrvexError when the property has
 * no setter at all. Ordinal writes pass through truncateOrdinal, and StoredOrdinal applies the
 * same truncation so callers can predict the stored value. Object properties share the ordinal
 * path, with the object's address carried as an integer.
 */
#include "persistence/Kwobjecttools.h"

#include "persistence/AsciiCase.h"
#include "persistence/Exceptions.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Returns the first entry of the class info's Properties whose name matches by sameTextAscii, so a
// duplicated name resolves to the earlier entry; a null object or missing class info gives null.
const TPropInfo* findProp(const TObject* object, const AnsiString& name)
{
    if (!object)
        return nullptr;
    const TClassInfo* info = object->ClassInfo();
    if (!info)
        return nullptr;
    for (const TPropInfo& p : info->Properties) {
        if (sameTextAscii(p.Name, name))
            return &p;
    }
    return nullptr;
}

[[noreturn]] void readOnlyWrite(const TPropInfo& info)
{
    throw EOrvexError("property " + info.Name + " is read-only");
}

[[noreturn]] void wrongFamily(const TPropInfo& info)
{
    throw EInvalidCast("property " + info.Name + " has no accessor of that kind");
}

// Casts an ordinal to the width and signedness of its OrdType, then widens it back. For example,
// otUByte turns 300 into 44 and -5 into 251, and otSByte turns 200 into -56. Sets keep their low
// 32 bits; other kinds, an unlisted OrdType or a null type pass the value unchanged.
std::int64_t truncateOrdinal(const TTypeInfo* type, std::int64_t v)
{
    if (!type)
        return v;
    switch (type->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
        switch (type->OrdType) {
        case otSByte:
            return static_cast<std::int8_t>(v);
        case otUByte:
            return static_cast<std::uint8_t>(v);
        case otSWord:
            return static_cast<std::int16_t>(v);
        case otUWord:
            return static_cast<std::uint16_t>(v);
        case otSLong:
            return static_cast<std::int32_t>(v);
        case otULong:
            return static_cast<std::uint32_t>(v);
        }
        return v;
    case tkSet:
        return static_cast<std::uint32_t>(v);
    default:
        return v;
    }
}

} // namespace

TMethod GetPublishedMethod(TObject* object, const AnsiString& name)
{
    // Data is the object even when no method is found; Code is set only when class info exists,
    // and otherwise keeps the value TMethod starts with.
    TMethod m;
    m.Data = object;
    if (object && object->ClassInfo())
        m.Code = reinterpret_cast<const void*>(object->ClassInfo()->findMethod(name));
    return m;
}

bool HasPublishedMethod(const TObject* object, const AnsiString& name)
{
    return object && object->ClassInfo() && object->ClassInfo()->findMethod(name);
}

bool IsReadOnlyProperty(const TPropInfo& info)
{
    return info.SetProc.isNone();
}

bool HasProperty(const TObject* object, const AnsiString& name)
{
    return findProp(object, name) != nullptr;
}

TPropInfo GetPropInfoByName(const TObject* object, const AnsiString& name)
{
    const TPropInfo* p = findProp(object, name);
    return p ? *p : TPropInfo{};
}

TKwPropertyList GetPropertyList(const TObject* object, TTypeKinds kinds)
{
    TKwPropertyList list;
    if (!object || !object->ClassInfo())
        return list;
    for (const TPropInfo& p : object->ClassInfo()->Properties) {
        if (p.PropType && kinds.contains(p.PropType->Kind))
            list.emplace_back(p);
    }
    return list;
}

std::int64_t GetOrdPropValue(const TObject* object, const TPropInfo& info)
{
    // An object getter is tried before an ordinal one: the returned pointer is converted to an
    // integer, so an unassigned object reads as 0.
    if (info.GetProc.Obj)
        return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(info.GetProc.Obj(object)));
    if (!info.GetProc.Ord)
        wrongFamily(info);
    return info.GetProc.Ord(object);
}

double GetFloatPropValue(const TObject* object, const TPropInfo& info)
{
    if (!info.GetProc.Float)
        wrongFamily(info);
    return info.GetProc.Float(object);
}

AnsiString GetStrPropValue(const TObject* object, const TPropInfo& info)
{
    if (!info.GetProc.Str)
        wrongFamily(info);
    return info.GetProc.Str(object);
}

std::int64_t GetInt64PropValue(const TObject* object, const TPropInfo& info)
{
    // Unlike GetOrdPropValue, only the ordinal getter serves here, so an object property raises
    // EInvalidCast.
    if (!info.GetProc.Ord)
        wrongFamily(info);
    return info.GetProc.Ord(object);
}

TMethod GetMethodPropValue(const TObject* object, const TPropInfo& info)
{
    if (!info.GetProc.Method)
        wrongFamily(info);
    return info.GetProc.Method(object);
}

TObject* GetObjectPropValue(const TObject* object, const TPropInfo& info)
{
    if (!info.GetProc.Obj)
        wrongFamily(info);
    return info.GetProc.Obj(object);
}

void SetOrdPropValue(TObject* object, const TPropInfo& info, std::int64_t value)
{
    if (IsReadOnlyProperty(info))
        readOnlyWrite(info);
    // The integer is turned back into an object pointer, the inverse of GetOrdPropValue's object
    // case; no range check or truncation applies.
    if (info.SetProc.Obj) {
        info.SetProc.Obj(object, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(value)));
        return;
    }
    if (!info.SetProc.Ord)
        wrongFamily(info);
    // An enumeration holds only its identifiers' ordinals: anything else could not be written back.
    if (info.PropType && info.PropType->Kind == tkEnumeration
        && (value < info.PropType->MinValue || value > info.PropType->MaxValue))
        throw ERangeError("value " + std::to_string(value) + " is outside " + info.PropType->Name);
    // The enumeration check above compares the value before truncation. Without that order, 256
    // for a byte enumeration with MaxValue 3 would truncate to 0, pass, and be stored instead of
    // being refused.
    info.SetProc.Ord(object, truncateOrdinal(info.PropType, value));
}

std::int64_t StoredOrdinal(const TPropInfo& info, std::int64_t value)
{
    return truncateOrdinal(info.PropType, value);
}

void SetFloatPropValue(TObject* object, const TPropInfo& info, double value)
{
    if (IsReadOnlyProperty(info))
        readOnlyWrite(info);
    if (!info.SetProc.Float)
        wrongFamily(info);
    // This runs before any rounding, so NaN and infinities never reach the single-precision
    // branch.
    if (!std::isfinite(value))
        throw EConvertError("property " + info.Name + " takes no infinite or undefined number");
    if (info.PropType && info.PropType->FloatType == ftSingle) {
        // Out of the single range the value would become infinite, which the writer saves as a text no
        // reader accepts; refuse it like an overflow instead. A value that rounds to the largest single
        // (as its own 15-digit text does) is still in range.
        const float rounded = static_cast<float>(value);
        // 1e39 exceeds the single range and rounds to infinity, so it is refused; 3.4e38 stays
        // finite and passes.
        if (std::isinf(rounded) && std::isfinite(value))
            throw ERangeError("Gleitkommaüberlauf bei " + info.Name);
        // The setter receives what a single can hold: 0.1 arrives as 0.100000001490116 to 15
        // digits.
        value = static_cast<double>(rounded);
    }
    info.SetProc.Float(object, value);
}

void SetStrPropValue(TObject* object, const TPropInfo& info, const AnsiString& value)
{
    if (IsReadOnlyProperty(info))
        readOnlyWrite(info);
    if (!info.SetProc.Str)
        wrongFamily(info);
    info.SetProc.Str(object, value);
}

void SetInt64PropValue(TObject* object, const TPropInfo& info, std::int64_t value)
{
    if (IsReadOnlyProperty(info))
        readOnlyWrite(info);
    if (!info.SetProc.Ord)
        wrongFamily(info);
    // No truncation here: the full 64-bit value goes to the ordinal setter whatever the property's
    // OrdType.
    info.SetProc.Ord(object, value);
}

void SetMethodPropValue(TObject* object, const TPropInfo& info, const TMethod& value)
{
    if (IsReadOnlyProperty(info))
        readOnlyWrite(info);
    if (!info.SetProc.Method)
        wrongFamily(info);
    info.SetProc.Method(object, value);
}

void SetObjectPropValue(TObject* object, const TPropInfo& info, TObject* value)
{
    if (IsReadOnlyProperty(info))
        readOnlyWrite(info);
    if (!info.SetProc.Obj)
        wrongFamily(info);
    info.SetProc.Obj(object, value);
}
