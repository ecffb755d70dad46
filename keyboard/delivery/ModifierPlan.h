#pragma once

#include "keyboard/delivery/ModifierModes.h"

#include <cstdint>
#include <vector>

// One modifier key event of a plan: a virtual key going down or up.
struct ModifierStep
{
    std::uint8_t vk = 0;
    bool down = false;

    friend bool operator==(const ModifierStep&, const ModifierStep&) = default;
};

// The arithmetic of the real modifier keys around a character. A character needs a shift state (the
// byte KeyMap gives with its key: Shift 1, Control 2, Alt 4, AltGr 6, right Alt 8); the panel's modes
// hold keys down already. One table says, per modifier key, whether the character needs it and whether
// a mode holds it: adjusting presses what is needed and not held and releases what is held and not
// needed; restoring reads the same table the other way, key for key in the same order, so that every
// key ends as the modes left it.
//
// Right Alt is AltGr: it stands for Control and Alt together when the character needs exactly AltGr, and
// whenever the AltR mode holds it and the character's level is an AltGr one (with or without Shift).
namespace ModifierPlan {

std::vector<ModifierStep> adjust(std::uint8_t need, const ModifierModes& modes);
std::vector<ModifierStep> restore(std::uint8_t need, const ModifierModes& modes);
// The key-downs that give a shift state from no key held: Shift, then right Alt alone for AltGr (6),
// otherwise right Alt, left Alt and Control by their bits (7 is Shift, left Alt and Control).
std::vector<ModifierStep> press(std::uint8_t state);
// The key-ups after press(): Shift, right Alt and Control, then left Alt when the delivery itself
// pressed it (left Alt held for the AltL mode stays).
std::vector<ModifierStep> release(bool leftAltPressed);
// Every modifier key down or up as the modes say: Shift, left Alt, right Alt, Control.
std::vector<ModifierStep> setToModes(const ModifierModes& modes);
// The key-ups the keyboard sends when it closes or hides: Shift, right Alt, Control, right Shift, Shift
// and left Alt. Shift twice: a target may have seen either Shift key go down.
std::vector<ModifierStep> releaseAll();

} // namespace ModifierPlan
