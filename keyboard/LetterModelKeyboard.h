#pragma once

#include "persistence/AnsiString.h"

#include <cstdint>

class TLetterModel;
class TLetterPanel;

// What the keyboard reads from a key beyond the layout library.

// LetterValue, replaced in this order by ShiftValue, ControlValue, AltLValue and AltRValue for each
// of the panel's modes that is on, when that value is not empty (the last one that applies wins).
AnsiString ValueForModifiers(const TLetterModel& key, const TLetterPanel& panel);
// For an ltMultipleKeyCodes key with an action name: the number of hex digit pairs in it; otherwise 0.
int KeyCodeCount(const TLetterModel& key);
// The index-th code of an ltMultipleKeyCodes key (pairs of hex digits in ActionName, either case); 0 for
// another type, an index out of range, or a pair that is no hex number.
std::uint8_t KeyCodeAt(const TLetterModel& key, int index);
