#pragma once

#include "keyboard/KeyboardWindowControl.h"

class ClickSoundControl;
class DeliveryControl;
class FocusTimerControl;
class LayoutControl;
class PlacementControl;
class SmallModeControl;

// The keyboard as the automation server sees it: the parts that do the work, each through the narrow
// interface it implements itself. Everything runs on the GUI thread; the parts outlive the server.
struct KeyboardForAutomation
{
    KeyboardWindowControl& window;
    DeliveryControl& delivery;
    PlacementControl& placement;
    SmallModeControl& smallMode;
    FocusTimerControl& focus;
    LayoutControl& layouts;
    ClickSoundControl& clickSound;
};
