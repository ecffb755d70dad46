#pragma once

#include "layout/LetterPanelBasic.h"
#include "persistence/AnsiString.h"

#include <cstdint>

class TLetterModel;

// The meaning of an action key's string fields, shared by the editor (which writes them) and the
// keyboard (which reads them when the key is pressed). Every layout file depends on it.
//
//   ltAction:          LetterValue = kind word ("shell", "cp", "cpwait", "cpwaitms", "cpwaithide",
//                      "cpwaitmshide", any case), ActionName = program, document or address.
//                      shell: ShiftValue verb (empty = "open"), AltLValue parameters, AltRValue working
//                      folder, ControlValue show command (no integer = 5).
//                      cp*:   ShiftValue parameters, AltLValue desktop, AltRValue wait in ms for the
//                      two "ms" kinds (no integer = 0).
//   ltInternalAction / ltToggleAction: ActionName = internal action name; for
//                      "changetosmallmodeaction": LetterValue "small"/"smallest", ShiftValue
//                      "left;top;width;height", AltLValue caption of the smallest window's button;
//                      "changelayoutaction": LetterValue style number, file path or layout text,
//                      ShiftValue "file"/"builtin"/"self";
//                      "swapmousebuttonsaction": LetterValue "swap" or anything else.

enum class TActionKeyKind
{
    None, // not one of the six kinds: the key does nothing
    Shell,
    StartProgram,
    StartAndWait,
    StartAndWaitTime,
    StartWaitHidden,
    StartWaitTimeHidden,
};

TActionKeyKind ActionKeyKindOf(const TLetterModel& key);
// The kind word as the editor writes it ("shell", "cp", ...); empty for None.
AnsiString ActionKeyKindWord(TActionKeyKind kind);
// Whether the keyboard waits for a program of this kind, waits only for a time, hides itself meanwhile.
bool ActionKeyWaits(TActionKeyKind kind);
bool ActionKeyWaitsLimited(TActionKeyKind kind);
bool ActionKeyHidesKeyboard(TActionKeyKind kind);

struct TShellActionFields
{
    AnsiString Target;
    AnsiString Verb; // empty means "open"
    AnsiString Parameters;
    AnsiString WorkingFolder;
    std::int32_t ShowCommand = 5;
};

struct TProgramActionFields
{
    TActionKeyKind Kind = TActionKeyKind::StartProgram;
    AnsiString Program;
    AnsiString Parameters;
    AnsiString Desktop;
    std::int32_t WaitMilliseconds = 0; // only for the two time-limited kinds
};

TShellActionFields ReadShellAction(const TLetterModel& key);
// Makes the key an ltAction shell key; the show command is written empty, as the editor does.
void WriteShellAction(TLetterModel& key, const TShellActionFields& fields);
TProgramActionFields ReadProgramAction(const TLetterModel& key);
// Makes the key an ltAction program key of fields.Kind; fields the kind does not use are kept.
void WriteProgramAction(TLetterModel& key, const TProgramActionFields& fields);

struct TSmallModeFields
{
    bool Smallest = false;  // "smallest" rather than "small"
    bool HasBounds = false; // the key's own window kind, bounds and caption count
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    AnsiString Caption;
};

// Without valid bounds (LetterValue not "small"/"smallest", or ShiftValue not exactly four integers)
// HasBounds is false and the keyboard's own options decide.
TSmallModeFields ReadSmallModeAction(const TLetterModel& key);
void WriteSmallModeAction(TLetterModel& key, const TSmallModeFields& fields);

struct TChangeLayoutFields
{
    enum Kind
    {
        Nothing,
        Style,   // a built-in style by number
        File,    // a layout file by path
        Builtin, // the whole layout text in LetterValue
        Self,    // the last layout again
    };
    Kind What = Nothing;
    std::int32_t StyleNumber = 0;
    AnsiString Text; // path or layout text
};

TChangeLayoutFields ReadChangeLayoutAction(const TLetterModel& key);
void WriteChangeLayoutAction(TLetterModel& key, const TChangeLayoutFields& fields);

// "swap" (any case) swaps the mouse buttons, anything else restores the normal order.
bool ReadSwapMouseButtonsAction(const TLetterModel& key);
void WriteSwapMouseButtonsAction(TLetterModel& key, bool swap, bool asToggle);

// Makes the key an ltInternalAction key of another action (no parameters).
void WriteInternalAction(TLetterModel& key, const AnsiString& actionName);
