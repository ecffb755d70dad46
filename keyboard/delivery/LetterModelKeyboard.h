#pragma once

#include "keyboard/delivery/ModifierModes.h"
#include "persistence/AnsiString.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KeyMap;
class TLetterModel;
class TLetterPanel;

// What the keyboard reads from a key beyond the layout library.

// LetterValue, replaced in this order by ShiftValue, ControlValue, AltLValue and AltRValue for each
// of the modes that is on, when that value is not empty (the last one that applies wins).
AnsiString ValueForModifiers(const TLetterModel& key, const ModifierModes& modes);
AnsiString ValueForModifiers(const TLetterModel& key, const TLetterPanel& panel);
// The panel's modes at this moment.
ModifierModes ModesOfPanel(const TLetterPanel& panel);
// What a queued click needs of its key, kept apart from the layout's rows (which may replace or free
// their keys before the click is delivered): every value and the stored virtual key; no picture. The copy
// still names the key's layout as its Lines (the layout object lives as long as its panel), so that its
// virtual key follows that layout's keymap; it is in none of the layout's rows.
std::unique_ptr<TLetterModel> CopyKeyForDelivery(const TLetterModel& key);
// The key that types a character: its virtual key and shift state; false when the keymap has none (both
// are then 255).
bool ScanChar(const KeyMap& keyMap, char32_t character, std::uint8_t& vk, std::uint8_t& shiftState);
// The virtual key and shift state of a key of the types that have one: the first character of a simple
// key's value for the modes (true with 255 and 255 when the keymap has no key for it, false for an empty
// value), 9, 13, 32, 8 and 27 for Tab, Enter, Space, BackSpace and Esc; false for every other type.
bool GetLetterVirtualKey(const KeyMap& keyMap,
                         const TLetterModel& key,
                         const ModifierModes& modes,
                         std::uint8_t& vk,
                         std::uint8_t& shiftState);
// For an ltMultipleKeyCodes key with an action name: the number of hex digit pairs in it; otherwise 0.
int KeyCodeCount(const TLetterModel& key);
// The index-th code of an ltMultipleKeyCodes key (pairs of hex digits in ActionName, either case); 0 for
// another type, an index out of range, or a pair that is no hex number.
std::uint8_t KeyCodeAt(const TLetterModel& key, int index);
// A Unicode key's text: the characters its notation stands for; a value that is no valid notation is
// typed as it is written.
QString UnicodeKeyText(const AnsiString& value);
// The items of a multiple-Unicode key: its value cut at ';', each item in Unicode notation standing for
// its character (an item that is no valid notation is typed as written). A character outside the
// basic plane, written as two items (one per surrogate), is one item here.
std::vector<QString> MultipleUnicodeItems(const AnsiString& value);
// Every character a key may type with one of its values (LetterValue, ShiftValue, ...): the first
// character of a simple key's value, every character of the value of the other character and Unicode
// keys; none for other types.
std::u32string CharactersOfKeyValue(const TLetterModel& key, const AnsiString& value);
// The values of a key that type characters, in the order of their use: plain, Shift, Control, left Alt,
// right Alt.
inline constexpr std::size_t CharacterValueCount = 5;
std::array<const AnsiString*, CharacterValueCount> CharacterValuesOfKey(const TLetterModel& key);
