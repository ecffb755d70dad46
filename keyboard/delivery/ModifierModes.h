#pragma once

// The keyboard's modifier modes (its Shift, left Alt, right Alt and Control keys clicked on) as they
// were when a key was clicked. A queued click is delivered with these, whatever the panel shows by then.
struct ModifierModes
{
    bool Shift = false;
    bool AltL = false;
    bool AltR = false;
    bool Control = false;

    friend bool operator==(const ModifierModes&, const ModifierModes&) = default;
};
