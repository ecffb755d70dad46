#pragma once

#include "keyboard/actions/KeyboardForActions.h"
#include "keyboard/KeyboardWindowControl.h"
#include "plugins/OrvexHostActions.h"

#include <functional>
#include <optional>

class FocusTimerControl;
class KeyDelivery;
class LayoutControl;
class PlacementControl;
class QLineEdit;
class SideButtonBar;
class SmallModeControl;
class TKwPlugInManager;
class TLetterPanel;
struct KeyboardOptions;

// What only the keyboard window knows (reading the options, the greeter mode, the hidden edit, the
// plug-in list and its dialog, the about box), for the automation server (KeyboardWindowControl), and
// the keyboard as the plug-in host (OrvexHostActions) and the internal actions (KeyboardForActions)
// ask for it. The automation server and the plug-ins steer the parts themselves through the interfaces
// the parts implement (DeliveryControl, PlacementControl, SmallModeControl, LayoutControl, ...); what
// is left here for plug-ins and actions goes to those same parts.
//
// The plug-in host is made before the parts (the layout list asks its providers), so the parts join
// later: nothing may be asked before Connect.
class MainFormServices final : public KeyboardWindowControl, public KeyboardForActions, public OrvexHostActions
{
public:
    struct Parts
    {
        QWidget& window;
        TLetterPanel& panel;
        SideButtonBar& sideButtons;
        KeyDelivery& delivery;
        FocusTimerControl& focus;
        LayoutControl& layouts;
        PlacementControl& placement;
        SmallModeControl& smallMode;
        TKwPlugInManager& plugIns;
        const KeyboardOptions& options;
        std::function<void()> readOptions;
        std::function<bool()> logonMode;
        std::function<QLineEdit&()> edit;
        std::function<bool()> showPlugInsDialog;
        std::function<TKwAboutDialog&()> aboutDialog;
    };

    void Connect(const Parts& parts);

    // KeyboardWindowControl (automation)
    QWidget& KeyboardWindow() override;
    void ReadOptions() override;
    void SetEditText(const QString& text) override;
    QStringList PlugInFileNames() override;
    TKwAboutDialog& AboutDialog() override;

    // KeyboardForActions
    QWidget& KeyPanel() override;
    QWidget& SmallButton() override;
    bool LogonMode() override;
    QString SystemMonitorProgram() override;
    void EnterSmallMode() override;
    void EnterSmallModeAt(bool smallest, int left, int top, int width, int height) override;
    void
    EnterSmallModeWithCaption(const QString& caption, bool smallest, int left, int top, int width, int height) override;
    QRect StoredSmallestBounds() override;
    void NormalMode() override;
    void GiveUpApplicationBar() override;
    void MoveToEdge(int edge) override;
    const TLayoutList& LayoutList() override;
    void PostChangeLayout(const TChangeLayoutFields& change) override;
    void PostLayoutSelection(int index) override;
    bool LoadLayoutFile(const QString& fileName) override;
    bool SaveLayoutFile(const QString& fileName) override;
    void UpdateSwapMouseToggles(bool active) override;
    void ReleaseHeldKeys() override;
    int PlugInCount() override;
    bool ShowPlugInsDialog() override;

    // OrvexHostActions (plug-ins); LoadLayoutFile and NormalMode as above
    void ArrangeSideButtons() override;
    void RefreshToggleStates() override;
    void KeepOnTop() override;
    void SmallMode() override;
    void LoadOptions() override;
    bool SetLayoutByUniqueId(const QString& uniqueId) override;
    DeliveryControl& Delivery() override;

private:
    Parts& parts();

    std::optional<Parts> m_parts;
};
