#pragma once

#include "keyboard/KeyboardForActions.h"
#include "keyboard/KeyboardForAutomation.h"
#include "plugins/OrvexHostActions.h"

#include <functional>
#include <optional>

class ClickFeedback;
class FocusTracker;
class KeyDelivery;
class LayoutCommands;
class QLineEdit;
class SideButtonBar;
class SmallMode;
class TKwPlugInManager;
class TLetterPanel;
class WindowPlacement;
struct KeyboardOptions;

// The keyboard window's parts as its services may ask for them: the automation server holds the
// keyboard as KeyboardForAutomation, the plug-in host as OrvexHostActions, the internal actions as
// KeyboardForActions, and none of them sees the window or its parts. Each call goes to the part that
// does the work; what belongs to the window itself (reading the options, the greeter mode, the hidden
// edit, the plug-in dialog) comes through the functions in Parts.
//
// The plug-in host is made before the parts (the layout list asks its providers), so the parts join
// later: nothing may be asked before Connect.
class MainFormServices final : public KeyboardForAutomation, public KeyboardForActions, public OrvexHostActions
{
public:
    struct Parts
    {
        QWidget& window;
        TLetterPanel& panel;
        SideButtonBar& sideButtons;
        KeyDelivery& delivery;
        FocusTracker& focus;
        LayoutCommands& layouts;
        WindowPlacement& placement;
        ::SmallMode& smallMode;
        ClickFeedback& feedback;
        TKwPlugInManager& plugIns;
        const KeyboardOptions& options;
        std::function<void()> readOptions;
        std::function<bool()> logonMode;
        std::function<QLineEdit&()> edit;
        std::function<bool()> showPlugInsDialog;
        std::function<TKwAboutDialog&()> aboutDialog;
    };

    void Connect(const Parts& parts);

    // The windows, shared by automation and actions.
    QWidget& KeyboardWindow() override;
    QWidget& SmallWindow() override;
    QWidget& SmallestWindow() override;
    QWidget& KeyPanel() override;
    QWidget& SmallButton() override;
    QString SmallestModeCaption() override;
    void SetSmallestModeCaption(const QString& caption) override;
    bool LogonMode() override;
    QString SystemMonitorProgram() override;

    // Small mode
    void EnterSmallMode() override;
    void EnterSmallModeAt(bool smallest, int left, int top, int width, int height) override;
    void
    EnterSmallModeWithCaption(const QString& caption, bool smallest, int left, int top, int width, int height) override;
    void SmallMode() override;
    void NormalMode() override;
    bool InSmallMode() override;
    bool InSmallestMode() override;
    QRect StoredSmallestBounds() override;
    void SmallMoveUp() override;
    void SmallMoveDown() override;
    void SmallMoveLeft() override;
    void SmallMoveRight() override;
    void SetSmallWindowBounds(bool smallest, const QRect& bounds) override;

    // Placement and focus tracking
    void ApplyBorderStyle(bool moveAble, bool resizeAble) override;
    void ApplyNoActivateStyle() override;
    void SetKeyboardBounds(const QRect& bounds) override;
    void MoveUp() override;
    void MoveDown() override;
    void MoveToEdge(int edge) override;
    void GiveUpApplicationBar() override;
    void ApplyLayoutPlacement() override;
    void ArrangeSideButtons() override;
    void KeepOnTop() override;
    bool FocusTimerActive() override;
    void StartFocusTimer() override;
    void StopFocusTimer() override;

    // Delivery: settings, remembered target, key events
    bool GetAutoActivate() override;
    void SetAutoActivate(bool value) override;
    std::uint8_t GetSimulateKind() override;
    void SetSimulateKind(std::uint8_t kind) override;
    bool GetRepeatedSimulation() override;
    void SetRepeatedSimulation(bool value) override;
    bool GetStupidEdit() override;
    void SetStupidEdit(bool value) override;
    WindowHandle GetCurrentWindowHandle() override;
    void SetCurrentWindowHandle(WindowHandle window) override;
    WindowHandle GetCurrentFocusHandle() override;
    void SetCurrentFocusHandle(WindowHandle window) override;
    void SetEditText(const QString& text) override;
    void SimulateText(const QString& text, std::function<void(bool delivered)> finished) override;
    void ReleaseHeldKeys() override;
    void KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) override;
    std::uint8_t GetModifierState() override;
    void PressModifiers(std::uint8_t state) override;
    void ReleaseModifiers() override;
    void RunInTurn(std::function<void()> step, std::function<void()> ended) override;

    // Layouts and options
    TLetterPanelStyle LetterStyle() override;
    void SetLetterStyle(TLetterPanelStyle style) override;
    QString KeyboardLayoutFilename() override;
    void RefreshLayout() override;
    void RefreshToggleStates() override;
    void UpdateSwapMouseToggles(bool active) override;
    bool LoadLayoutFile(const QString& fileName) override;
    bool SaveLayoutFile(const QString& fileName) override;
    bool SetLayoutByUniqueId(const QString& uniqueId) override;
    void PostChangeLayout(const TChangeLayoutFields& change) override;
    void PostLayoutSelection(int index) override;
    const TLayoutList& LayoutList() override;
    int CurrentLayoutIndex() override;
    void ReadOptions() override;
    void LoadOptions() override;

    // Click sound, plug-ins, about box
    bool GetSoundOnClick() override;
    void SetSoundOnClick(bool value) override;
    QString GetSoundOnClickName() override;
    void SetSoundOnClickName(const QString& fileName) override;
    QStringList PlugInFileNames() override;
    int PlugInCount() override;
    bool ShowPlugInsDialog() override;
    TKwAboutDialog& AboutDialog() override;

private:
    Parts& parts();

    std::optional<Parts> m_parts;
};
