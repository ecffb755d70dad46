/*
 * Reads from a layout key what delivery needs: the value for the modifier modes held, the virtual
 * key and shift state that type its first character, the hex key codes of a multiple-key-code key,
 * and the characters a value stands for. Every character is looked up in the KeyMap through
 * ScanChar, so the keymap a caller passes decides which characters have a real key. Simple keys
 * use only the first byte of a value, read as Windows-1252, while the other character types decode
 * the whole value. CopyKeyForDelivery detaches a key from the layout's rows so that a queued click
 * keeps its values.
 */
#include "keyboard/delivery/LetterModelKeyboard.h"

#include "layout/TLetterModel.h"
#include "layout/TLetterPanel.h"
#include "persistence/HexText.h"
#include "persistence/TStringParser.h"
#include "persistence/UniCodeTools.h"
#include "persistence/Windows1252.h"
#include "platform/KeyMap.h"
#include "platform/ShiftState.h"
#include "platform/VirtualKeys.h"

AnsiString ValueForModifiers(const TLetterModel& key, const ModifierModes& modes)
{
    // Starts from the plain value, and each later take may override it. Example: with Shift and
    // AltR on and both values set, the result is AltRValue; with AltRValue empty, it is
    // ShiftValue.
    AnsiString value = key.LetterValue;
    auto take = [&value](bool on, const AnsiString& candidate) {
        if (on && !candidate.empty())
            value = candidate;
    };
    take(modes.Shift, key.ShiftValue);
    take(modes.Control, key.ControlValue);
    take(modes.AltL, key.AltLValue);
    take(modes.AltR, key.AltRValue);
    return value;
}

AnsiString ValueForModifiers(const TLetterModel& key, const TLetterPanel& panel)
{
    return ValueForModifiers(key, ModesOfPanel(panel));
}

ModifierModes ModesOfPanel(const TLetterPanel& panel)
{
    // The brace order follows the fields of ModifierModes: Shift, AltL, AltR, Control.
    return {panel.Shift(), panel.AltL(), panel.AltR(), panel.Control()};
}

std::unique_ptr<TLetterModel> CopyKeyForDelivery(const TLetterModel& key)
{
    auto copy = std::make_unique<TLetterModel>();
    copy->Caption = key.Caption;
    copy->LetterValue = key.LetterValue;
    copy->ShiftCaption = key.ShiftCaption;
    copy->ShiftValue = key.ShiftValue;
    copy->ControlCaption = key.ControlCaption;
    copy->ControlValue = key.ControlValue;
    copy->AltLCaption = key.AltLCaption;
    copy->AltLValue = key.AltLValue;
    copy->AltRCaption = key.AltRCaption;
    copy->AltRValue = key.AltRValue;
    copy->ActionName = key.ActionName;
    copy->LetterFontName = key.LetterFontName;
    copy->LetterFontSize = key.LetterFontSize;
    copy->LetterFontStyle = key.LetterFontStyle;
    copy->LetterType = key.LetterType;
    copy->WidthScale = key.WidthScale;
    copy->LetterColor = key.LetterColor;
    copy->Color = key.Color;
    copy->InternalGlyphIndex = key.InternalGlyphIndex;
    copy->InternalGlyphSize = key.InternalGlyphSize;
    copy->SetVirtualKeyCode(key.StoredVirtualKeyCode());
    copy->Lines = key.Lines;
    return copy;
}

bool ScanChar(const KeyMap& keyMap, char32_t character, std::uint8_t& vk, std::uint8_t& shiftState)
{
    const std::optional<CharacterKey> key = keyMap.keyForCharacter(character);
    constexpr std::uint8_t noKey = ShiftState::NoKey;
    // Both outputs get NoKey when the keymap has no key, so callers can test shiftState against
    // NoKey instead of checking the result.
    vk = key ? key->vk : noKey;
    shiftState = key ? key->shiftState : noKey;
    // A key whose virtual key is 0 or NoKey counts as none, but that vk is still left in the
    // output.
    return key && vk != 0 && vk != ShiftState::NoKey;
}

bool GetLetterVirtualKey(const KeyMap& keyMap,
                         const TLetterModel& key,
                         const ModifierModes& modes,
                         std::uint8_t& vk,
                         std::uint8_t& shiftState)
{
    // Zeroed first so that a false result for an unlisted type leaves 0 and 0.
    vk = 0;
    shiftState = 0;
    switch (key.LetterType) {
    case ltSimpleKey: {
        const AnsiString value = ValueForModifiers(key, modes);
        // An empty value types nothing (rather than a NUL character).
        if (value.empty())
            return false;
        // ScanChar's own result is ignored: with no key, vk is NoKey, which is not 0, so this
        // still returns true and callers tell that case by shiftState.
        ScanChar(keyMap, windows1252ToUnicode(static_cast<unsigned char>(value[0])), vk, shiftState);
        return vk != 0;
    }
    case ltTab:
        vk = VirtualKey::Tab;
        return true;
    case ltEnter:
        vk = VirtualKey::Return;
        return true;
    case ltSpace:
        vk = VirtualKey::Space;
        return true;
    case ltBackSpace:
        vk = VirtualKey::BackSpace;
        return true;
    case ltESC:
        vk = VirtualKey::Escape;
        return true;
    default:
        return false;
    }
}

int KeyCodeCount(const TLetterModel& key)
{
    if (key.LetterType != ltMultipleKeyCodes || key.ActionName.empty())
        return 0;
    // An odd trailing digit is dropped. Example: an action name of five characters counts two
    // codes, and the fifth is never read.
    return static_cast<int>(key.ActionName.size() / 2);
}

std::uint8_t KeyCodeAt(const TLetterModel& key, int index)
{
    if (index < 0 || index >= KeyCodeCount(key))
        return 0;
    QByteArray code;
    // Index 1 of "1B41" reads the pair at offset 2, which is "41".
    if (!HexToBytes(std::string_view(key.ActionName).substr(static_cast<std::size_t>(index) * 2, 2), code))
        return 0;
    return static_cast<std::uint8_t>(code[0]);
}

QString UnicodeKeyText(const AnsiString& value)
{
    QString decoded;
    // When the notation does not parse, the raw value is converted as ANSI text.
    if (TryUnicodeNotationToWideString(value, decoded))
        return decoded;
    return ansiToUnicode(value);
}

std::vector<QString> MultipleUnicodeItems(const AnsiString& value)
{
    std::vector<QString> items;
    TStringParser parser;
    parser.SetText(value);
    AnsiString token;
    while (parser.NextToken(token)) {
        QString decoded;
        if (!TryUnicodeNotationToWideString(token, decoded))
            decoded = ansiToUnicode(token);
        // A lone low surrogate right after a lone high surrogate joins it, so the two items of one
        // character outside the basic plane become a single item. Any other item stays separate.
        if (decoded.size() == 1 && decoded.at(0).isLowSurrogate() && !items.empty() && items.back().size() == 1
            && items.back().at(0).isHighSurrogate())
            items.back().append(decoded);
        else
            items.push_back(decoded);
    }
    return items;
}

std::u32string CharactersOfKeyValue(const TLetterModel& key, const AnsiString& value)
{
    std::u32string characters;
    const auto addText = [&characters](const QString& text) {
        // toUcs4 merges surrogate pairs, so characters holds code points and not UTF-16 units.
        for (uint c : text.toUcs4())
            characters.push_back(static_cast<char32_t>(c));
    };
    switch (key.LetterType) {
    case ltSimpleKey:
        // Only the first byte counts, as in GetLetterVirtualKey; an empty value adds nothing.
        if (!value.empty())
            characters.push_back(windows1252ToUnicode(static_cast<unsigned char>(value[0])));
        break;
    case ltMultipleSimpleKeys:
        addText(ansiToUnicode(value));
        break;
    case ltUniCodeKey:
        addText(UnicodeKeyText(value));
        break;
    case ltMultipleUniCodeKeys:
        for (const QString& item : MultipleUnicodeItems(value))
            addText(item);
        break;
    default:
        break;
    }
    return characters;
}

std::array<const AnsiString*, CharacterValueCount> CharacterValuesOfKey(const TLetterModel& key)
{
    // These are pointers into key and stay valid only while key lives; their order matches the
    // override order of ValueForModifiers.
    return {&key.LetterValue, &key.ShiftValue, &key.ControlValue, &key.AltLValue, &key.AltRValue};
}
