#pragma once

#include <QString>

class QWidget;

// What only the keyboard window knows, as the keys that do not type (KeyboardActions) ask for it:
// its widgets, the greeter mode, the options as read, the keys it holds with the panel's modes, and the
// plug-in list. MainFormServices answers it.
class KeyboardWindowForActions
{
public:
    virtual ~KeyboardWindowForActions() = default;

    // The keyboard window (hidden, shown, closed and maximised by actions), its key panel and the side
    // button that ends a wait for a program (clicks on the panel are dropped while one runs).
    virtual QWidget& KeyboardWindow() = 0;
    virtual QWidget& KeyPanel() = 0;
    virtual QWidget& SmallButton() = 0;
    // The greeter ("logon"): nothing is started and no file or plug-in dialog opens.
    virtual bool LogonMode() = 0;
    // The option "SystemMonitorProgram" as read; empty when not set.
    virtual QString SystemMonitorProgram() = 0;
    // Lets go of every modifier the keyboard holds in the target and switches its modifier modes off.
    virtual void ReleaseHeldKeys() = 0;

    // Loaded plug-ins.
    virtual int PlugInCount() = 0;
    // Runs the plug-in list dialog modally; true when the user confirmed a new list.
    virtual bool ShowPlugInsDialog() = 0;
};
