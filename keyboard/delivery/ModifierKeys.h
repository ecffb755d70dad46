#pragma once

#include "keyboard/delivery/ModifierModes.h"
#include "keyboard/delivery/ModifierPlan.h"

#include <cstdint>
#include <vector>

class KeyEvents;

// The real modifier keys the delivery presses and releases, planned by ModifierPlan and sent through
// KeyEvents.
class ModifierKeys
{
public:
    explicit ModifierKeys(KeyEvents& events);

    // Key-downs for a shift state (ModifierPlan::press).
    void press(std::uint8_t state);
    // Key-ups of Shift, right Alt and Control, and of left Alt when press() or setToModes() put it down
    // (nothing else would release it); left Alt held for the AltL mode stays.
    void release();
    // From the modes to what a character needs, and back (ModifierPlan).
    void adjust(std::uint8_t need, const ModifierModes& modes);
    void restore(std::uint8_t need, const ModifierModes& modes);
    // Shift, left Alt, right Alt and Control down or up as the modes say, in this order.
    void setToModes(const ModifierModes& modes);
    // Key-ups of Shift, right Alt, Control, right Shift, Shift and left Alt, in this order: what the
    // keyboard sends when it closes.
    void releaseAll();

private:
    void apply(const std::vector<ModifierStep>& steps);

    KeyEvents& m_events;
    // Left Alt pressed by the delivery itself (not held for the panel's AltL mode).
    bool m_leftAltPressed = false;
};
