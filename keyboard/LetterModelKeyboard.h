#pragma once

#include "keyboard/ModifierModes.h"
#include "persistence/AnsiString.h"

#include <cstdint>
#include <memory>

class TLetterModel;
class TLetterPanel;

// What the keyboard reads from a key beyond the layout library.

// LetterValue, replaced in this order by ShiftValue, ControlValue, AltLValue and AltRValue for each
// of the modes that is on, when that value is not empty (the last one that applies wins).
AnsiString ValueForModifiers(const TLetterModel& key, const ModifierModes& modes);
AnsiString ValueForModifiers(const TLetterModel& key, const TLetterPanel& panel);
// The panel's modes at this moment.
ModifierModes ModesOfPanel(const TLetterPanel& panel);
// What a queued click needs of its key, kept apart from the layout (which may replace or free its keys
// before the click is delivered): every value and the stored virtual key; no picture, no layout.
std::unique_ptr<TLetterModel> CopyKeyForDelivery(const TLetterModel& key);
// For an ltMultipleKeyCodes key with an action name: the number of hex digit pairs in it; otherwise 0.
int KeyCodeCount(const TLetterModel& key);
// The index-th code of an ltMultipleKeyCodes key (pairs of hex digits in ActionName, either case); 0 for
// another type, an index out of range, or a pair that is no hex number.
std::uint8_t KeyCodeAt(const TLetterModel& key, int index);
