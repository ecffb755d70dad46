#pragma once

#include "persistence/TypeInfo.h"

#include <cstdint>

// The layout enumerations. Layout files hold the identifiers of TLetterType and TKwLPImageType, and
// TLetterPanelStyle values travel as their numbers, so names and order are fixed.

enum TLetterType : std::uint8_t
{
    ltNone,                // empty cell
    ltSimpleKey,           // character key
    ltMultipleSimpleKeys,  // several characters
    ltUniCodeKey,          // character(s) in Unicode notation
    ltMultipleUniCodeKeys, // several Unicode items, ';'-separated
    ltShift,
    ltAltL,
    ltAltR,
    ltControl,
    ltTab,
    ltEnter,
    ltSpace,
    ltBackSpace,
    ltESC,
    ltKeyCodeOnly,      // one stored virtual-key code
    ltMultipleKeyCodes, // a list of virtual-key codes
    ltAction,           // opens a document or starts a program
    ltInternalAction,   // runs an internal action of the keyboard
    ltToggleAction,     // internal action with an on/off state
    ltToggle,
};

enum TLetterPanelStyle : std::uint8_t
{
    lpsOwner, // the layout comes from a file or a text
    lpsSimple,
    lpsTypewriter,
    lpsIntegerNumbersOnly,
    lpsFloatNumbersOnly,
    lpsStandardGerman,
    lpsStandardUK,
    lpsStandardUS,
    lpsStandardFrench,
};

// Which image list a key's built-in picture comes from.
enum TKwLPImageType : std::uint8_t
{
    TKwLPIT_16,
    TKwLPIT_32,
};

const TTypeInfo& TypeInfo_TLetterType();
const TTypeInfo& TypeInfo_TLetterPanelStyle();
const TTypeInfo& TypeInfo_TKwLPImageType();
