#pragma once

#include <cstdint>

// How a clicked key reaches the program being typed into (the numbers of the automation interface).
enum SimulateKindValue : std::uint8_t
{
    VKBSK_KEYDOWN = 0,          // key-down messages posted to the remembered focus window
    VKBSK_KEYUP = 1,            // key-up messages
    VKBSK_KEYDOWNUP = 2,        // key-down, then key-up messages
    VKBSK_CHAR = 3,             // character messages
    VKBSK_SETTEXT = 4,          // the whole mirrored text set into the focus control
    VKBSK_SYSTEMSIMULATION = 5, // synthesised system keyboard input (the default)
};

// The options that decide how keys are delivered. They live here only: the key delivery holds them, the
// keyboard window fills them from the options, and automation and plug-ins read and change them at run
// time (in memory; the options file is not written).
struct DeliverySettings
{
    // A SimulateKindValue; a value outside 0 to 5 can come from the options file and is kept as it is.
    std::uint8_t SimulateKind = VKBSK_SYSTEMSIMULATION;
    // Message kinds send the mirrored text as a whole rather than the key's value alone.
    bool RepeatedSimulation = false;
    // The mirror is not filled from the target control, and is emptied when the focus control changes.
    bool StupidEdit = false;
    // Modifier keys of the panel are held as real keys while their mode is on.
    bool RealControls = true;
    // Milliseconds before the selection is set again after repeated key-down messages.
    int PostMessageDelay = 150;
    // The keyboard may take the focus and brings the remembered target window to the front.
    bool AutoActivate = false;
};
