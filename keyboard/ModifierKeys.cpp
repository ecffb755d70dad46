/*
 * Turns modifier plans into key-down and key-up events sent through KeyEvents, and remembers
 * whether it pressed left Alt. press, adjust and restore get step lists from ModifierPlan and
 * replay them in order through apply. setToModes sets each modifier directly from a ModifierModes.
 * release lifts left Alt only when the flag says this object put it down, while releaseAll lifts
 * it regardless and clears the flag.
 */
#include "keyboard/ModifierKeys.h"

#include "keyboard/KeyEvents.h"
#include "platform/VirtualKeys.h"

ModifierKeys::ModifierKeys(KeyEvents& events)
    : m_events(events)
{}

void ModifierKeys::apply(const std::vector<ModifierStep>& steps)
{
    for (const ModifierStep& step : steps) {
        if (step.down)
            m_events.down(step.vk);
        else
            m_events.up(step.vk);
    }
}

void ModifierKeys::press(std::uint8_t state)
{
    const std::vector<ModifierStep> steps = ModifierPlan::press(state);
    for (const ModifierStep& step : steps) {
        // Any step naming left Alt sets the flag before the steps are sent, so a later release()
        // also lifts it.
        if (step.vk == VirtualKey::LeftAlt)
            m_leftAltPressed = true;
    }
    apply(steps);
}

void ModifierKeys::release()
{
    m_events.up(VirtualKey::Shift);
    m_events.up(VirtualKey::RightAlt);
    m_events.up(VirtualKey::Control);
    // The flag is cleared after the up, so a second release sends no further left Alt up.
    if (m_leftAltPressed) {
        m_events.up(VirtualKey::LeftAlt);
        m_leftAltPressed = false;
    }
}

void ModifierKeys::adjust(std::uint8_t need, const ModifierModes& modes)
{
    apply(ModifierPlan::adjust(need, modes));
}

void ModifierKeys::restore(std::uint8_t need, const ModifierModes& modes)
{
    apply(ModifierPlan::restore(need, modes));
}

void ModifierKeys::setToModes(const ModifierModes& modes)
{
    const auto set = [this](std::uint8_t vk, bool down) {
        if (down)
            m_events.down(vk);
        else
            m_events.up(vk);
    };
    set(VirtualKey::Shift, modes.Shift);
    set(VirtualKey::LeftAlt, modes.AltL);
    // The flag follows the mode just sent, so release() matches it.
    m_leftAltPressed = modes.AltL;
    set(VirtualKey::RightAlt, modes.AltR);
    set(VirtualKey::Control, modes.Control);
}

void ModifierKeys::releaseAll()
{
    m_events.up(VirtualKey::Shift);
    m_events.up(VirtualKey::RightAlt);
    m_events.up(VirtualKey::Control);
    m_events.up(VirtualKey::RightShift);
    m_events.up(VirtualKey::Shift);
    m_events.up(VirtualKey::LeftAlt);
    m_leftAltPressed = false;
}
