/*
 * Turns the step lists of ModifierPlan into key events in their order, and remembers whether the
 * delivery pressed left Alt itself so that release() knows to lift it.
 */
#include "keyboard/delivery/ModifierKeys.h"

#include "keyboard/delivery/KeyEvents.h"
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
        // press plans from no modes held, so a LeftAlt step here is always a key-down.
        if (step.vk == VirtualKey::LeftAlt)
            m_leftAltPressed = true;
    }
    apply(steps);
}

void ModifierKeys::release()
{
    apply(ModifierPlan::release(m_leftAltPressed));
    m_leftAltPressed = false;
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
    apply(ModifierPlan::setToModes(modes));
    // Left Alt set down for the AltL mode counts as pressed, so the next release() lifts it.
    m_leftAltPressed = modes.AltL;
}

void ModifierKeys::releaseAll()
{
    apply(ModifierPlan::releaseAll());
    m_leftAltPressed = false;
}
