/*
 * Converts an action key's loose string fields into typed structs and back, with one Read/Write
 * pair per action. kKindWords drives both directions of the kind word, so a kind and its word
 * always change together; the predicates group the six kinds by waiting, time limit and hiding.
 * Reads tolerate bad text by falling back to defaults. Each write sets LetterType and ActionName
 * first, then only the fields its action uses, and leaves the key's other strings as they were.
 */
#include "layout/ActionKeyFields.h"

#include "layout/StrToIntegerArray.h"
#include "layout/TLetterModel.h"
#include "layout/TOXInternalActionUserInfo.h"
#include "persistence/AsciiCase.h"
#include "persistence/NumberText.h"

#include <string>

namespace {

struct KindWord
{
    TActionKeyKind kind;
    const char* word;
};

constexpr KindWord kKindWords[] = {
    {TActionKeyKind::Shell, "shell"},
    {TActionKeyKind::StartProgram, "cp"},
    {TActionKeyKind::StartAndWait, "cpwait"},
    {TActionKeyKind::StartAndWaitTime, "cpwaitms"},
    {TActionKeyKind::StartWaitHidden, "cpwaithide"},
    {TActionKeyKind::StartWaitTimeHidden, "cpwaitmshide"},
};

// The fallback covers empty and non-numeric text alike: ReadShellAction gets 5 and a time-limited
// program key gets 0.
std::int32_t intOr(const AnsiString& text, std::int32_t fallback)
{
    std::int32_t v = 0;
    return TryStrToInt(text, v) ? v : fallback;
}

} // namespace

TActionKeyKind ActionKeyKindOf(const TLetterModel& key)
{
    // After lowerAscii, "CPWait" matches "cpwait" and gives StartAndWait; a word missing from the
    // table, an empty one included, gives None.
    const AnsiString word = lowerAscii(key.LetterValue);
    for (const KindWord& k : kKindWords) {
        if (word == k.word)
            return k.kind;
    }
    return TActionKeyKind::None;
}

AnsiString ActionKeyKindWord(TActionKeyKind kind)
{
    for (const KindWord& k : kKindWords) {
        if (k.kind == kind)
            return k.word;
    }
    // None has no row in the table, so it yields an empty word, and a key written with it reads
    // back as None.
    return {};
}

bool ActionKeyWaits(TActionKeyKind kind)
{
    return kind == TActionKeyKind::StartAndWait || kind == TActionKeyKind::StartAndWaitTime
           || kind == TActionKeyKind::StartWaitHidden || kind == TActionKeyKind::StartWaitTimeHidden;
}

bool ActionKeyWaitsLimited(TActionKeyKind kind)
{
    return kind == TActionKeyKind::StartAndWaitTime || kind == TActionKeyKind::StartWaitTimeHidden;
}

bool ActionKeyHidesKeyboard(TActionKeyKind kind)
{
    return kind == TActionKeyKind::StartWaitHidden || kind == TActionKeyKind::StartWaitTimeHidden;
}

TShellActionFields ReadShellAction(const TLetterModel& key)
{
    TShellActionFields f;
    f.Target = key.ActionName;
    f.Verb = key.ShiftValue;
    f.Parameters = key.AltLValue;
    f.WorkingFolder = key.AltRValue;
    // A ControlValue that is empty or not an integer reads as 5.
    f.ShowCommand = intOr(key.ControlValue, 5);
    return f;
}

void WriteShellAction(TLetterModel& key, const TShellActionFields& fields)
{
    key.LetterType = ltAction;
    key.ActionName = fields.Target;
    key.LetterValue = "shell";
    key.ShiftValue = fields.Verb;
    key.AltLValue = fields.Parameters;
    key.AltRValue = fields.WorkingFolder;
    // fields.ShowCommand is not stored; with ControlValue cleared, the next ReadShellAction
    // returns 5 whatever was passed in.
    key.ControlValue.clear();
}

TProgramActionFields ReadProgramAction(const TLetterModel& key)
{
    TProgramActionFields f;
    f.Kind = ActionKeyKindOf(key);
    f.Program = key.ActionName;
    f.Parameters = key.ShiftValue;
    f.Desktop = key.AltLValue;
    // Other kinds leave WaitMilliseconds at 0 whatever AltRValue holds.
    if (ActionKeyWaitsLimited(f.Kind))
        f.WaitMilliseconds = intOr(key.AltRValue, 0);
    return f;
}

void WriteProgramAction(TLetterModel& key, const TProgramActionFields& fields)
{
    key.LetterType = ltAction;
    key.ActionName = fields.Program;
    // A Kind of None writes an empty word, which ActionKeyKindOf reads back as None.
    key.LetterValue = ActionKeyKindWord(fields.Kind);
    key.ShiftValue = fields.Parameters;
    key.AltLValue = fields.Desktop;
    if (ActionKeyWaitsLimited(fields.Kind))
        key.AltRValue = std::to_string(fields.WaitMilliseconds);
}

TSmallModeFields ReadSmallModeAction(const TLetterModel& key)
{
    TSmallModeFields f;
    const AnsiString kind = lowerAscii(key.LetterValue);
    std::vector<std::int32_t> bounds;
    // All three conditions must hold: LetterValue "small" with ShiftValue "10;20;300;40" gives
    // Left 10, Top 20, Width 300, Height 40, while three numbers or another word leave every field
    // at its default, Smallest included.
    if ((kind == "small" || kind == "smallest") && StrToIntegerArray(key.ShiftValue, bounds) && bounds.size() == 4) {
        f.HasBounds = true;
        f.Smallest = kind == "smallest";
        f.Left = bounds[0];
        f.Top = bounds[1];
        f.Width = bounds[2];
        f.Height = bounds[3];
        f.Caption = key.AltLValue;
    }
    return f;
}

void WriteSmallModeAction(TLetterModel& key, const TSmallModeFields& fields)
{
    key.LetterType = ltInternalAction;
    key.ActionName = InternalAction::ChangeToSmallMode;
    key.LetterValue = fields.Smallest ? "smallest" : "small";
    if (fields.HasBounds) {
        // Joined with ';', so 10, 20, 300 and 40 become "10;20;300;40".
        key.ShiftValue = std::to_string(fields.Left) + ";" + std::to_string(fields.Top) + ";"
                         + std::to_string(fields.Width) + ";" + std::to_string(fields.Height);
        key.AltLValue = fields.Caption;
    } else {
        // Clearing both makes a later read give HasBounds false, even though LetterValue still
        // names the window kind.
        key.ShiftValue.clear();
        key.AltLValue.clear();
    }
}

TChangeLayoutFields ReadChangeLayoutAction(const TLetterModel& key)
{
    TChangeLayoutFields f;
    std::int32_t style = 0;
    // A number in LetterValue wins before ShiftValue is looked at: "3" with ShiftValue "file"
    // reads as Style 3.
    if (TryStrToInt(key.LetterValue, style)) {
        f.What = TChangeLayoutFields::Style;
        f.StyleNumber = style;
        return f;
    }
    const AnsiString how = lowerAscii(key.ShiftValue);
    if (how == "file")
        f.What = TChangeLayoutFields::File;
    else if (how == "builtin")
        f.What = TChangeLayoutFields::Builtin;
    else if (how == "self")
        f.What = TChangeLayoutFields::Self;
    // An unknown ShiftValue gives Nothing with empty text; Self takes LetterValue, which its write
    // leaves empty.
    f.Text = f.What == TChangeLayoutFields::Nothing ? AnsiString() : key.LetterValue;
    return f;
}

void WriteChangeLayoutAction(TLetterModel& key, const TChangeLayoutFields& fields)
{
    key.LetterType = ltInternalAction;
    key.ActionName = InternalAction::ChangeLayout;
    switch (fields.What) {
    // Style leaves ShiftValue as it was; the integer check in the read makes that value
    // irrelevant.
    case TChangeLayoutFields::Style:
        key.LetterValue = std::to_string(fields.StyleNumber);
        break;
    case TChangeLayoutFields::File:
        key.LetterValue = fields.Text;
        key.ShiftValue = "file";
        break;
    case TChangeLayoutFields::Builtin:
        key.LetterValue = fields.Text;
        key.ShiftValue = "builtin";
        break;
    case TChangeLayoutFields::Self:
        key.LetterValue.clear();
        key.ShiftValue = "self";
        break;
    case TChangeLayoutFields::Nothing:
        key.LetterValue.clear();
        key.ShiftValue.clear();
        break;
    }
}

bool ReadSwapMouseButtonsAction(const TLetterModel& key)
{
    return lowerAscii(key.LetterValue) == "swap";
}

void WriteSwapMouseButtonsAction(TLetterModel& key, bool swap, bool asToggle)
{
    // The flag changes only LetterType; both types share the same action name.
    key.LetterType = asToggle ? ltToggleAction : ltInternalAction;
    key.ActionName = InternalAction::SwapMouseButtons;
    // Any value other than "swap" reads back as false, so the empty string stands for the normal
    // button order.
    key.LetterValue = swap ? "swap" : "";
}

void WriteInternalAction(TLetterModel& key, const AnsiString& actionName)
{
    key.LetterType = ltInternalAction;
    // Only the type and the name change; the other fields keep whatever the key held.
    key.ActionName = actionName;
}
