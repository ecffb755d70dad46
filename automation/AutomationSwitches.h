#pragma once

#include <QStringList>

// The server switches on vexpad's command line: "/" or "-" and AUTOMATION, EMBEDDING, REGSERVER or
// UNREGSERVER in any case, anywhere on the line. The keyboard's own reading of its arguments never sees
// them (a switch is no layout).
struct AutomationSwitches
{
    // Started by the bus for a client (AUTOMATION or EMBEDDING): ends when its client lets it go.
    bool StartedByBus = false;
    bool RegServer = false;
    bool UnRegServer = false;
    // The arguments without the switches, in their order.
    QStringList Arguments;

    static AutomationSwitches Parse(const QStringList& arguments);
    static bool IsSwitch(const QString& argument);
};
