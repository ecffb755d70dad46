#pragma once

#include <QString>

class DeliveryControl;

// What plug-ins may do to the keyboard through IOrvexHost; the keyboard implements it. The host interface
// calls it on the GUI thread only.
class OrvexHostActions
{
public:
    virtual ~OrvexHostActions() = default;

    virtual void ArrangeSideButtons() = 0;
    virtual void RefreshToggleStates() = 0;
    virtual void KeepOnTop() = 0;
    virtual void SmallMode() = 0;
    virtual void NormalMode() = 0;
    virtual void LoadOptions() = 0;
    virtual bool LoadLayoutFile(const QString& fileName) = 0;
    virtual bool SetLayoutByUniqueId(const QString& uniqueId) = 0;
    // The key delivery: its settings, the remembered target and key events. Key events a plug-in sends
    // from a thread of its own take their turn there (DeliveryControl::RunInTurn), so that none lands
    // between a character and the release of the modifiers it is typed with.
    virtual DeliveryControl& Delivery() = 0;
};
