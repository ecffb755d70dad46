#include "layout/LetterPanelBasic.h"

namespace {

TTypeInfo enumeration(const char* name, std::vector<AnsiString> identifiers)
{
    TTypeInfo t;
    t.Kind = tkEnumeration;
    t.Name = name;
    t.OrdType = otUByte;
    t.MinValue = 0;
    t.MaxValue = static_cast<std::int64_t>(identifiers.size()) - 1;
    t.Identifiers = std::move(identifiers);
    return t;
}

} // namespace

const TTypeInfo& TypeInfo_TLetterType()
{
    static const TTypeInfo info = enumeration("TLetterType",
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
    static const TTypeInfo info = enumeration("TLetterPanelStyle",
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
    static const TTypeInfo info = enumeration("TKwLPImageType", {"TKwLPIT_16", "TKwLPIT_32"});
    return info;
}
