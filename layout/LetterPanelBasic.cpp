/*
 * Supplies the runtime type records that name the layout enumerations. Each function builds its
 * record once, on first call, from the enumerator names. The lists follow the declaration order of
 * the enums in the header, so the name at position n belongs to the enumerator with value n.
 */
#include "layout/LetterPanelBasic.h"

#include "persistence/StandardTypes.h"

const TTypeInfo& TypeInfo_TLetterType()
{
    // Twenty names, from ltNone (0) to ltToggle (19). For example, ltKeyCodeOnly is value 14 and
    // sits at position 14. Adding or reordering an enumerator requires the same change here, at
    // the same position.
    static const TTypeInfo info = EnumerationTypeInfo("TLetterType",
                                                      {"ltNone",
                                                       "ltSimpleKey",
                                                       "ltMultipleSimpleKeys",
                                                       "ltUniCodeKey",
                                                       "ltMultipleUniCodeKeys",
                                                       "ltShift",
                                                       "ltAltL",
                                                       "ltAltR",
                                                       "ltControl",
                                                       "ltTab",
                                                       "ltEnter",
                                                       "ltSpace",
                                                       "ltBackSpace",
                                                       "ltESC",
                                                       "ltKeyCodeOnly",
                                                       "ltMultipleKeyCodes",
                                                       "ltAction",
                                                       "ltInternalAction",
                                                       "ltToggleAction",
                                                       "ltToggle"});
    return info;
}

const TTypeInfo& TypeInfo_TLetterPanelStyle()
{
    // Nine names, lpsOwner (0) through lpsStandardFrench (8), in the enum's order.
    static const TTypeInfo info = EnumerationTypeInfo("TLetterPanelStyle",
                                                      {"lpsOwner",
                                                       "lpsSimple",
                                                       "lpsTypewriter",
                                                       "lpsIntegerNumbersOnly",
                                                       "lpsFloatNumbersOnly",
                                                       "lpsStandardGerman",
                                                       "lpsStandardUK",
                                                       "lpsStandardUS",
                                                       "lpsStandardFrench"});
    return info;
}

const TTypeInfo& TypeInfo_TKwLPImageType()
{
    // Two names: TKwLPIT_16 is 0 and TKwLPIT_32 is 1.
    static const TTypeInfo info = EnumerationTypeInfo("TKwLPImageType", {"TKwLPIT_16", "TKwLPIT_32"});
    return info;
}
