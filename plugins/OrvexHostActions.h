#pragma once

#include <QString>

#include <functional>

class DeliveryControl;

// What plug-ins may do to the keyboard through IOrvexHost: each operation bound by the keyboard to the
// part that does it (the plug-in host knows no keyboard). The host interface calls them on the GUI thread
// only, and only from plug-in services, which run once the keyboard has bound them all.
struct OrvexHostActions
{
    std::function<void()> ArrangeSideButtons;
    std::function<void()> RefreshToggleStates;
    std::function<void()> KeepOnTop;
    std::function<void()> SmallMode;
    std::function<void()> NormalMode;
    // Reads every option again and selects the first layout, as at start-up.
    std::function<void()> LoadOptions;
    std::function<bool(const QString& fileName)> LoadLayoutFile;
    std::function<bool(const QString& uniqueId)> SetLayoutByUniqueId;
    // The key delivery: its settings, the remembered target and key events. Key events a plug-in sends
    // from a thread of its own take their turn there (DeliveryControl::RunInTurn), so that none lands
    // between a character and the release of the modifiers it is typed with.
    std::function<DeliveryControl&()> Delivery;
};
