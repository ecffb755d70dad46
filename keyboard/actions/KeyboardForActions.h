#pragma once

class KeyboardWindowForActions;
class LayoutControl;
class PlacementControl;
class SmallModeControl;

// The keyboard as the keys that do not type (KeyboardActions) see it: what only the window knows, and
// the parts that do the rest, each through the interface it implements itself (small mode, the screen
// edges, the layout list and the layout commands). Everything runs on the GUI thread and takes effect
// before the call returns, except the posted layout commands. The window and the parts outlive the
// actions.
struct KeyboardForActions
{
    KeyboardWindowForActions& window;
    SmallModeControl& smallMode;
    PlacementControl& placement;
    LayoutControl& layouts;
};
