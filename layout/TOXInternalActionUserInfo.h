#pragma once

#include "persistence/AnsiString.h"
#include "persistence/TypeInfo.h"

#include <QString>

#include <vector>

struct TOXInternalActionUserInfoRecord
{
    AnsiString Name;
    QString Caption;
};

using TOXInternalActionUserInfoArray = std::vector<TOXInternalActionUserInfoRecord>;

// The internal actions an ltInternalAction key may name in its ActionName, with their German display
// texts: the editor offers them, the keyboard runs them.
class TOXInternalActionUserInfo : public TPersistent
{
public:
    TOXInternalActionUserInfo();

    int Count() const;
    // Empty for an index out of range.
    AnsiString NameAt(int index) const;
    QString CaptionAt(int index) const;
    // The caption of the entry whose name equals the given one exactly (case-sensitive); empty if none.
    QString CaptionOf(const AnsiString& name) const;

private:
    TOXInternalActionUserInfoArray m_infos;
};

// The internal action names, as keys and the keyboard spell them.
namespace InternalAction {
inline constexpr const char* CloseKeyboard = "closekeyboardaction";
inline constexpr const char* HideKeyboard = "hidekeyboardaction";
inline constexpr const char* MinimizeKeyboard = "minimizekeyboardaction";
inline constexpr const char* MaximizeKeyboard = "maximizekeyboardaction";
inline constexpr const char* NormalizeKeyboard = "normalizekeyboardaction";
inline constexpr const char* MoveLeft = "moveleftkeyboardaction";
inline constexpr const char* MoveRight = "moverightkeyboardaction";
inline constexpr const char* MoveTop = "movetopkeyboardaction";
inline constexpr const char* MoveBottom = "movebottomkeyboardaction";
inline constexpr const char* ChangeLayout = "changelayoutaction";
inline constexpr const char* ChangeLayoutDialogIntern = "changelayoutdialoginternaction";
inline constexpr const char* ChangeLayoutDialogExtern = "changelayoutdialogexternaction";
inline constexpr const char* ChangeToSmallMode = "changetosmallmodeaction";
inline constexpr const char* CtrlAltDel = "ctrlaltdelaction";
inline constexpr const char* SwapMouseButtons = "swapmousebuttonsaction";
} // namespace InternalAction
