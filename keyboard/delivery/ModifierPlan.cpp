/*
 * Computes, as lists of modifier key downs and ups, how to go from the modes held to a character's
 * shift state and back, and gives fixed lists for release and for closing.
 */
#include "keyboard/delivery/ModifierPlan.h"

#include "platform/ShiftState.h"
#include "platform/VirtualKeys.h"

namespace {

struct Row
{
    std::uint8_t vk;
    bool needed;
    bool held;
};

// The table: one row per modifier key, in the order the keys change.
std::vector<Row> table(std::uint8_t need, const ModifierModes& modes)
{
    // Every bit of AltGr must be in need, with or without Shift.
    const bool altGrLevel = (need & ShiftState::AltGr) == ShiftState::AltGr;
    // Example: need 6 uses right Alt alone. Need 7 with the AltR mode off uses Shift, left Alt and
    // Control, and with it on uses Shift and right Alt.
    const bool rightAltIsAltGr = altGrLevel && (need == ShiftState::AltGr || modes.AltR);
    return {
        {VirtualKey::Shift, (need & ShiftState::Shift) != 0, modes.Shift},
        {VirtualKey::RightAlt, rightAltIsAltGr || (need & ShiftState::RightAlt) != 0, modes.AltR},
        {VirtualKey::LeftAlt, (need & ShiftState::Alt) != 0 && !rightAltIsAltGr, modes.AltL},
        {VirtualKey::Control, (need & ShiftState::Control) != 0 && !rightAltIsAltGr, modes.Control},
    };
}

} // namespace

namespace ModifierPlan {

std::vector<ModifierStep> adjust(std::uint8_t need, const ModifierModes& modes)
{
    std::vector<ModifierStep> steps;
    for (const Row& row : table(need, modes)) {
        // Only keys whose state must change give a step. Example: need 1 with the Control mode on
        // gives Shift down, then Control up.
        if (row.needed != row.held)
            steps.push_back({row.vk, row.needed});
    }
    return steps;
}

std::vector<ModifierStep> restore(std::uint8_t need, const ModifierModes& modes)
{
    std::vector<ModifierStep> steps = adjust(need, modes);
    // Inverted but not reversed, so restore(1, Control on) gives Shift up, then Control down.
    for (ModifierStep& step : steps)
        step.down = !step.down;
    return steps;
}

std::vector<ModifierStep> press(std::uint8_t state)
{
    // With no modes held, every needed key goes down and nothing goes up.
    return adjust(state, ModifierModes{});
}

std::vector<ModifierStep> release(bool leftAltPressed)
{
    std::vector<ModifierStep> steps{
        {VirtualKey::Shift, false},
        {VirtualKey::RightAlt, false},
        {VirtualKey::Control, false},
    };
    if (leftAltPressed)
        steps.push_back({VirtualKey::LeftAlt, false});
    return steps;
}

std::vector<ModifierStep> setToModes(const ModifierModes& modes)
{
    return {
        {VirtualKey::Shift, modes.Shift},
        {VirtualKey::LeftAlt, modes.AltL},
        {VirtualKey::RightAlt, modes.AltR},
        {VirtualKey::Control, modes.Control},
    };
}

std::vector<ModifierStep> releaseAll()
{
    return {
        {VirtualKey::Shift, false},
        {VirtualKey::RightAlt, false},
        {VirtualKey::Control, false},
        {VirtualKey::RightShift, false},
        {VirtualKey::Shift, false},
        {VirtualKey::LeftAlt, false},
    };
}

} // namespace ModifierPlan
