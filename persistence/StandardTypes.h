#pragma once

#include "persistence/TypeInfo.h"

#include <cstdint>
#include <vector>

// Type descriptors of the declared types that published properties use. Their names reach the layout
// files in upper case (STRING, INTEGER, BYTE, BOOLEAN, SINGLE, TCOLOR, TALIGN, TFONTSTYLES, ...).

// Builders of type descriptors for the enumerations and object-valued properties of other units.
TTypeInfo EnumerationTypeInfo(const char* name, std::vector<AnsiString> identifiers);
TTypeInfo ClassTypeInfo(const char* name, const TClassInfo& classInfo);

const TTypeInfo& TypeInfo_string();         // tkLString "string"
const TTypeInfo& TypeInfo_ShortString();    // tkString "ShortString"
const TTypeInfo& TypeInfo_WideString();     // tkWString "WideString"
const TTypeInfo& TypeInfo_TComponentName(); // tkLString "TComponentName": never written, read but not assigned
const TTypeInfo& TypeInfo_Integer();        // tkInteger, signed 32 bit
const TTypeInfo& TypeInfo_Cardinal();       // tkInteger, unsigned 32 bit
const TTypeInfo& TypeInfo_Byte();           // tkInteger, unsigned 8 bit
const TTypeInfo& TypeInfo_Word();           // tkInteger, unsigned 16 bit
const TTypeInfo& TypeInfo_ShortInt();       // tkInteger, signed 8 bit
const TTypeInfo& TypeInfo_SmallInt();       // tkInteger, signed 16 bit
const TTypeInfo& TypeInfo_Int64();          // tkInt64
const TTypeInfo& TypeInfo_Char();           // tkChar
const TTypeInfo& TypeInfo_WideChar();       // tkWChar
const TTypeInfo& TypeInfo_Boolean();        // tkEnumeration False, True
const TTypeInfo& TypeInfo_Single();         // tkFloat single
const TTypeInfo& TypeInfo_Double();         // tkFloat double
const TTypeInfo& TypeInfo_Extended();       // tkFloat extended (held as double here)
const TTypeInfo& TypeInfo_TColor();         // tkInteger, signed 32 bit
const TTypeInfo& TypeInfo_TAlign();         // tkEnumeration alNone .. alCustom
const TTypeInfo& TypeInfo_TFontStyle();     // tkEnumeration fsBold .. fsStrikeOut
const TTypeInfo& TypeInfo_TFontStyles();    // tkSet of TFontStyle
const TTypeInfo& TypeInfo_IInterface();     // tkInterface
const TTypeInfo& TypeInfo_Unknown();        // tkUnknown
const TTypeInfo& TypeInfo_Variant();        // tkVariant
const TTypeInfo& TypeInfo_TNotifyEvent();   // tkMethod (Sender: TObject)

// TColor: $00BBGGRR for RGB colours, $FF0000nn for system colours.
using TColor = std::int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);
constexpr TColor clWindow = static_cast<TColor>(0xFF000005u);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
constexpr TColor clBtnText = static_cast<TColor>(0xFF000012u);
constexpr TColor clHighlight = static_cast<TColor>(0xFF00000Du);

enum TAlign : std::uint8_t
{
    alNone,
    alTop,
    alBottom,
    alLeft,
    alRight,
    alClient,
    alCustom,
};

enum TFontStyle : std::uint8_t
{
    fsBold,
    fsItalic,
    fsUnderline,
    fsStrikeOut,
};

// A set of TFontStyle: bit n set when the style of ordinal n is in the set.
using TFontStyles = std::uint8_t;
constexpr TFontStyles fontStyleBit(TFontStyle s)
{
    return static_cast<TFontStyles>(1u << s);
}
