/*
 * Builds the type descriptors that published properties point at. Three local helpers fill a
 * default TTypeInfo with a kind and a name, plus either an ordinal type with a value range or a
 * float type. Each accessor returns a reference to a function-local static that is built on its
 * first call, so every caller of one accessor gets the same object. The set and method descriptors
 * fill their extra fields in a lambda. The set descriptor links to the TFontStyle descriptor
 * through CompType, and that pointer stays valid because the TFontStyle descriptor is itself a
 * static.
 */
#include "persistence/StandardTypes.h"

namespace {

// Fields not set here keep the defaults of TTypeInfo. min and max bound the values the ordinal
// type holds, for example -128..127 for ShortInt.
TTypeInfo ordinal(TTypeKind kind, const char* name, TOrdType ord, std::int64_t min, std::int64_t max)
{
    TTypeInfo t;
    t.Kind = kind;
    t.Name = name;
    t.OrdType = ord;
    t.MinValue = min;
    t.MaxValue = max;
    return t;
}

// Sets only the kind and the name; the ordinal type, the range, the identifiers and the links stay
// at the TTypeInfo defaults.
TTypeInfo plain(TTypeKind kind, const char* name)
{
    TTypeInfo t;
    t.Kind = kind;
    t.Name = name;
    return t;
}

TTypeInfo floating(const char* name, TFloatType type)
{
    TTypeInfo t = plain(tkFloat, name);
    t.FloatType = type;
    return t;
}

} // namespace

TTypeInfo EnumerationTypeInfo(const char* name, std::vector<AnsiString> identifiers)
{
    // The range runs from 0 to one less than the identifier count, so ordinal n names
    // identifiers[n]: Boolean with False and True gets 0..1. An empty list gives a maximum of -1.
    // The size is taken here, before the move below empties the vector. The ordinal type is
    // otUByte whatever the count.
    TTypeInfo t = ordinal(tkEnumeration, name, otUByte, 0, static_cast<std::int64_t>(identifiers.size()) - 1);
    t.Identifiers = std::move(identifiers);
    return t;
}

TTypeInfo ClassTypeInfo(const char* name, const TClassInfo& classInfo)
{
    TTypeInfo t = plain(tkClass, name);
    // Only the address of classInfo is kept, so the class info must outlive every use of the
    // returned descriptor.
    t.ClassType = &classInfo;
    return t;
}

// Each generated accessor initialises its static once, on the first call, from expr; C++ makes
// that first initialisation thread-safe.
#define ORVEX_TYPEINFO(fn, expr)                                                                                       \
    const TTypeInfo& fn()                                                                                              \
    {                                                                                                                  \
        static const TTypeInfo info = expr;                                                                            \
        return info;                                                                                                   \
    }

ORVEX_TYPEINFO(TypeInfo_string, plain(tkLString, "string"))
ORVEX_TYPEINFO(TypeInfo_ShortString, plain(tkString, "ShortString"))
ORVEX_TYPEINFO(TypeInfo_WideString, plain(tkWString, "WideString"))
ORVEX_TYPEINFO(TypeInfo_TComponentName, plain(tkLString, "TComponentName"))
ORVEX_TYPEINFO(TypeInfo_Integer, ordinal(tkInteger, "Integer", otSLong, INT32_MIN, INT32_MAX))
ORVEX_TYPEINFO(TypeInfo_Cardinal, ordinal(tkInteger, "Cardinal", otULong, 0, UINT32_MAX))
ORVEX_TYPEINFO(TypeInfo_Byte, ordinal(tkInteger, "Byte", otUByte, 0, 255))
ORVEX_TYPEINFO(TypeInfo_Word, ordinal(tkInteger, "Word", otUWord, 0, 65535))
ORVEX_TYPEINFO(TypeInfo_ShortInt, ordinal(tkInteger, "ShortInt", otSByte, -128, 127))
ORVEX_TYPEINFO(TypeInfo_SmallInt, ordinal(tkInteger, "SmallInt", otSWord, -32768, 32767))
ORVEX_TYPEINFO(TypeInfo_Int64, ordinal(tkInt64, "Int64", otSLong, INT64_MIN, INT64_MAX))
ORVEX_TYPEINFO(TypeInfo_Char, ordinal(tkChar, "Char", otUByte, 0, 255))
ORVEX_TYPEINFO(TypeInfo_WideChar, ordinal(tkWChar, "WideChar", otUWord, 0, 65535))
ORVEX_TYPEINFO(TypeInfo_Boolean, EnumerationTypeInfo("Boolean", {"False", "True"}))
ORVEX_TYPEINFO(TypeInfo_Single, floating("Single", ftSingle))
ORVEX_TYPEINFO(TypeInfo_Double, floating("Double", ftDouble))
ORVEX_TYPEINFO(TypeInfo_Extended, floating("Extended", ftExtended))
ORVEX_TYPEINFO(TypeInfo_TColor, ordinal(tkInteger, "TColor", otSLong, INT32_MIN, INT32_MAX))
ORVEX_TYPEINFO(TypeInfo_TAlign,
               EnumerationTypeInfo("TAlign",
                                   {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}))
ORVEX_TYPEINFO(TypeInfo_TFontStyle,
               EnumerationTypeInfo("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}))
ORVEX_TYPEINFO(TypeInfo_IInterface, plain(tkInterface, "IInterface"))
ORVEX_TYPEINFO(TypeInfo_Unknown, plain(tkUnknown, "Unknown"))
ORVEX_TYPEINFO(TypeInfo_Variant, plain(tkVariant, "Variant"))

const TTypeInfo& TypeInfo_TFontStyles()
{
    // Built in a lambda because a set needs fields that plain leaves unset. Calling
    // TypeInfo_TFontStyle here makes the element descriptor exist before CompType points at it.
    static const TTypeInfo info = [] {
        TTypeInfo t = plain(tkSet, "TFontStyles");
        t.OrdType = otUByte;
        t.CompType = &TypeInfo_TFontStyle();
        return t;
    }();
    return info;
}

const TTypeInfo& TypeInfo_TNotifyEvent()
{
    static const TTypeInfo info = [] {
        TTypeInfo t = plain(tkMethod, "TNotifyEvent");
        t.MethodKind = mkProcedure;
        // The parameter list is held as text, one entry per parameter.
        t.ParamList = {"Sender: TObject"};
        return t;
    }();
    return info;
}
