#pragma once

#include "keyboard/KeyboardWindowControl.h"
#include "keyboard/actions/KeyboardWindowForActions.h"

#include <functional>
#include <optional>

class KeyDelivery;
class QLineEdit;
class SideButtonBar;
class TKwPlugInManager;
class TLetterPanel;
struct KeyboardOptions;

// What only the keyboard window knows (its widgets, reading the options, the greeter mode, the hidden
// edit, the keys it holds with the panel's modes, the plug-in list and its dialog, the about box), for
// the automation server (KeyboardWindowControl) and the internal actions (KeyboardWindowForActions).
// Everything else they and the plug-ins ask of the parts themselves, through the interfaces the parts
// implement (DeliveryControl, PlacementControl, SmallModeControl, LayoutControl, ...).
//
// The plug-in host is made before the parts (the layout list asks its providers), so the parts join
// later: nothing may be asked before Connect.
class MainFormServices final : public KeyboardWindowControl, public KeyboardWindowForActions
{
public:
    struct Parts
    {
        QWidget& window;
        TLetterPanel& panel;
        SideButtonBar& sideButtons;
        KeyDelivery& delivery;
        TKwPlugInManager& plugIns;
        const KeyboardOptions& options;
        std::function<void()> readOptions;
        std::function<bool()> logonMode;
        std::function<QLineEdit&()> edit;
        std::function<bool()> showPlugInsDialog;
        std::function<TKwAboutDialog&()> aboutDialog;
    };

    void Connect(const Parts& parts);

    // KeyboardWindowControl (automation); KeyboardWindow for the actions as well
    QWidget& KeyboardWindow() override;
    void ReadOptions() override;
    void SetEditText(const QString& text) override;
    QStringList PlugInFileNames() override;
    TKwAboutDialog& AboutDialog() override;

    // KeyboardWindowForActions
    QWidget& KeyPanel() override;
    QWidget& SmallButton() override;
    bool LogonMode() override;
    QString SystemMonitorProgram() override;
    void ReleaseHeldKeys() override;
    int PlugInCount() override;
    bool ShowPlugInsDialog() override;

private:
    Parts& parts();

    std::optional<Parts> m_parts;
};
