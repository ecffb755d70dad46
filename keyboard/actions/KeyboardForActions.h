#pragma once

#include "keyboard/LayoutList.h"

#include <QRect>
#include <QString>

class QWidget;
struct TChangeLayoutFields;

// What the keys that do not type (KeyboardActions) may ask of the keyboard: its windows and small mode,
// the screen edges, the layout list and the layout commands, and the plug-in list. The keyboard
// answers on the GUI thread; every call takes effect before it returns, except the posted layout
// commands.
class KeyboardForActions
{
public:
    virtual ~KeyboardForActions() = default;

    // The keyboard window (hidden, shown, closed and maximised by actions), its key panel and the side
    // button that ends a wait for a program (clicks on the panel are dropped while one runs).
    virtual QWidget& KeyboardWindow() = 0;
    virtual QWidget& KeyPanel() = 0;
    virtual QWidget& SmallButton() = 0;
    // The greeter ("logon"): nothing is started and no file or plug-in dialog opens.
    virtual bool LogonMode() = 0;
    // The option "SystemMonitorProgram" as read; empty when not set.
    virtual QString SystemMonitorProgram() = 0;

    virtual void EnterSmallMode() = 0;
    virtual void EnterSmallModeAt(bool smallest, int left, int top, int width, int height) = 0;
    virtual void
    EnterSmallModeWithCaption(const QString& caption, bool smallest, int left, int top, int width, int height) = 0;
    // The smallest window's bounds from the options.
    virtual QRect StoredSmallestBounds() = 0;
    // Both small windows closed, the keyboard window shown.
    virtual void NormalMode() = 0;

    // Gives up the docking at a screen edge.
    virtual void GiveUpApplicationBar() = 0;
    // The keyboard window to a screen edge (alLeft, alTop, alRight, alBottom), its size kept.
    virtual void MoveToEdge(int edge) = 0;

    virtual const TLayoutList& LayoutList() = 0;
    // Post the layout command; the layout changes when the keyboard window handles it.
    virtual void PostChangeLayout(const TChangeLayoutFields& change) = 0;
    virtual void PostLayoutSelection(int index) = 0;
    virtual bool LoadLayoutFile(const QString& fileName) = 0;
    virtual bool SaveLayoutFile(const QString& fileName) = 0;
    // Marks the mouse-button swap toggle keys active or not.
    virtual void UpdateSwapMouseToggles(bool active) = 0;
    // Lets go of every modifier the keyboard holds in the target and switches its modifier modes off.
    virtual void ReleaseHeldKeys() = 0;

    // Loaded plug-ins.
    virtual int PlugInCount() = 0;
    // Runs the plug-in list dialog modally; true when the user confirmed a new list.
    virtual bool ShowPlugInsDialog() = 0;
};
