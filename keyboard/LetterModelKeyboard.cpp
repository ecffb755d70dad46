#include "keyboard/LetterModelKeyboard.h"

#include "layout/TLetterModel.h"
#include "layout/TLetterPanel.h"
#include "persistence/HexText.h"

AnsiString ValueForModifiers(const TLetterModel& key, const TLetterPanel& panel)
{
    AnsiString value = key.LetterValue;
    auto take = [&value](bool on, const AnsiString& candidate) {
        if (on && !candidate.empty())
            value = candidate;
    };
    take(panel.Shift(), key.ShiftValue);
    take(panel.Control(), key.ControlValue);
    take(panel.AltL(), key.AltLValue);
    take(panel.AltR(), key.AltRValue);
    return value;
}

int KeyCodeCount(const TLetterModel& key)
{
    if (key.LetterType != ltMultipleKeyCodes || key.ActionName.empty())
        return 0;
    return static_cast<int>(key.ActionName.size() / 2);
}

std::uint8_t KeyCodeAt(const TLetterModel& key, int index)
{
    if (index < 0 || index >= KeyCodeCount(key))
        return 0;
    QByteArray code;
    if (!HexToBytes(std::string_view(key.ActionName).substr(static_cast<std::size_t>(index) * 2, 2), code))
        return 0;
    return static_cast<std::uint8_t>(code[0]);
}
