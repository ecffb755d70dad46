#pragma once

#include "keyboard/actions/KeyboardForActions.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ActionKeys;
class MouseButtonSwap;
class PlugInHookPoints;
class TActionForm;
class TInternalLayoutsForm;
class TKwAboutDialog;
class TKwExternalApplication;
class TLetterModel;
struct PlatformServices;

// The keys that do not type: internal actions (ltInternalAction), toggle actions (ltToggleAction) and
// action keys (ltAction, through ActionKeys), with the windows they open: the action window and the
// built-in-layouts window. Plug-in hook 15 may stop an internal or toggle action; hook 16 hears of every
// toggle action and of every internal action the keyboard does not carry out itself.
//
// Differences from a desktop with taskbar and logon screen: "minimise" enters small mode (the keyboard
// has no taskbar entry to come back from); Ctrl+Alt+Del starts the system monitor; in greeter mode
// nothing is started and no file dialog opens.
class KeyboardActions : public QObject
{
    Q_OBJECT

public:
    // The window and parts in keyboard, hooks and platform must outlive this object.
    KeyboardActions(const KeyboardForActions& keyboard, PlugInHookPoints& hooks, PlatformServices& platform);
    ~KeyboardActions() override;

    // The plug-in hooks see the key itself.
    void ExecuteInternalAction(TLetterModel* key, bool controlButton);
    // key: the values the action reads; hookKey: the key the plug-in hooks see (nil when the layout
    // freed the clicked key before its turn came: they see a key-less model).
    void ExecuteInternalAction(TLetterModel& key, TLetterModel* hookKey, bool controlButton);
    void ExecuteToggleAction(TLetterModel* key, bool active);
    void ExecuteActionKey(TLetterModel* key);

    // Hides the keyboard, runs the action window modally and shows the keyboard again.
    void RunActionWindow();

    // Seams for the dialogs the actions open; the defaults run the real windows modally.
    // The built-in-layouts window with the layout list; true when the user accepted a choice.
    std::function<bool()> runInternalLayouts;
    // A layout file to load; empty when cancelled.
    std::function<QString()> askLayoutFile;
    // Whether a bare program name is found on PATH (for the system monitors).
    std::function<bool(const QString&)> isOnPath;

    TActionForm& ActionForm();
    TInternalLayoutsForm& InternalLayoutsForm();
    ActionKeys& ActionKeyRunner() const
    {
        return *m_actionKeys;
    }
    TKwExternalApplication& ExternalApp() const
    {
        return *m_externalApp;
    }
    MouseButtonSwap& MouseButtons() const
    {
        return *m_swap;
    }
    // The keyboard's about component, made when first asked for (the action window and automation use it).
    TKwAboutDialog& AboutDialog();

private:
    bool greeterMode() const;
    void changeToSmallMode(const TLetterModel& key);
    void changeLayoutDialogIntern();
    void changeLayoutDialogExtern();
    void ctrlAltDel();
    // From the action window: posts the chosen style or listed layout (as a text, not remembered).
    bool chooseFromActionWindow();
    void showAbout();

    KeyboardForActions m_keyboard;
    PlugInHookPoints& m_hooks;
    PlatformServices& m_platform;
    std::unique_ptr<TKwExternalApplication> m_externalApp;
    std::unique_ptr<ActionKeys> m_actionKeys;
    std::unique_ptr<MouseButtonSwap> m_swap;
    std::unique_ptr<TActionForm> m_actionForm;
    std::unique_ptr<TInternalLayoutsForm> m_internalLayoutsForm;
    std::unique_ptr<TKwAboutDialog> m_about;
};
