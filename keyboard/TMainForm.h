#pragma once

#include "keyboard/FocusTracker.h"
#include "keyboard/KeyDelivery.h"
#include "keyboard/KeyboardOptions.h"
#include "keyboard/LayoutCommands.h"
#include "plugins/PlugInHookPoints.h"
#include "keyboard/WindowPlacement.h"
#include "platform/Platform.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class KeyboardActions;
class ClickFeedback;
class LineEditTextMirror;
class MainFormPlugInHost;
class QLineEdit;
class SideButtonBar;
class SmallMode;
class TApplicationBarMarker;
class TClassSaveStream;
class TKwSpeedButton;
class TLetterModel;
class TLayoutCommandEvent;
class TLetterPanel;
class TKwPlugInManager;
class TStartUpInfoForm;

// The keyboard window of vexpad: a borderless, always-on-top window that never takes the input focus
// (unless AutoActivate allows it) and shows the layout panel with its side buttons. It reads the
// options and the command line, selects the first layout, delivers clicked keys into the program
// being typed into and releases every modifier it may hold when it closes.
//
// The window itself is wiring: the layouts live in LayoutCommands, where the window sits and how it
// behaves as a window in WindowPlacement, the focus timer in FocusTracker, the delivery of keys in
// KeyDelivery. The methods below keep the names other parts of the keyboard call them by.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    // arguments: the command-line arguments after the program name (only the first one counts).
    TMainForm(PlatformServices& platform, QStringList arguments, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Reads every option, applies it and selects the first layout (command line or options).
    void ReadOptions();

    // Layout list and layout command
    void RegisterBuiltInLayouts()
    {
        m_layouts->RegisterBuiltInLayouts();
    }
    void BuildLayoutList()
    {
        m_layouts->BuildLayoutList();
    }
    void PostLayoutSelection(int index)
    {
        m_layouts->PostLayoutSelection(index);
    }
    bool SetLayoutByUniqueId(const QString& uniqueId)
    {
        return m_layouts->SetLayoutByUniqueId(uniqueId);
    }
    void RefreshLayout()
    {
        m_layouts->RefreshLayout();
    }
    void RememberLayoutText()
    {
        m_layouts->RememberLayoutText();
    }
    bool LoadLayoutFile(const QString& fileName)
    {
        return m_layouts->LoadLayoutFile(fileName);
    }
    bool LoadLayoutFromStream(TClassSaveStream& stream, bool remember)
    {
        return m_layouts->LoadLayoutFromStream(stream, remember);
    }
    bool SaveLayoutFile(const QString& fileName)
    {
        return m_layouts->SaveLayoutFile(fileName);
    }
    void RefreshToggleStates()
    {
        m_layouts->RefreshToggleStates();
    }
    void UpdateSwapMouseToggles(bool active)
    {
        m_layouts->UpdateSwapMouseToggles(active);
    }

    // Placement
    void SetScreenAlign(int align)
    {
        m_placement->SetScreenAlign(align);
    }
    void ApplyLayoutPlacement()
    {
        m_placement->ApplyLayoutPlacement();
    }
    void ApplyNoActivateStyle()
    {
        m_placement->ApplyNoActivateStyle(m_delivery->Settings.AutoActivate);
    }
    void ArrangeSideButtons()
    {
        m_placement->ArrangeSideButtons();
    }

    // Small mode (the automation object and the plug-in host call these too)
    void EnterSmallMode();
    void EnterSmallModeAt(bool smallest, int left, int top, int width, int height);
    void EnterSmallModeWithCaption(const QString& caption, bool smallest, int left, int top, int width, int height);
    // Both small windows closed, the keyboard shown.
    void NormalMode();
    bool InSmallMode() const;
    bool InSmallestMode() const;
    void SmallMoveUp();
    void SmallMoveDown();
    void SmallMoveLeft();
    void SmallMoveRight();
    // The option "StartSmall": the keyboard starts in small mode and is not shown.
    bool StartSmall() const
    {
        return m_options.StartSmall;
    }
    SmallMode& SmallModeWindows() const
    {
        return *m_smallMode;
    }
    TApplicationBarMarker& AppBarMarker() const
    {
        return *m_appBarMarker;
    }

    // Focus tracking
    void KeepOnTop()
    {
        m_focusTracker.KeepOnTop();
    }
    void Timer1Timer()
    {
        m_focusTracker.Timer1Timer();
    }
    // Starts the focus timer; an interval of 0 leaves it off (it would run without pause).
    void StartFocusTimer()
    {
        m_focusTracker.StartFocusTimer();
    }
    WindowHandle ProbeFocusWindow()
    {
        return m_focusTracker.ProbeFocusWindow();
    }

    // Option accessors of the host and automation interfaces
    bool GetAutoActivate() const
    {
        return m_delivery->Settings.AutoActivate;
    }
    void SetAutoActivate(bool value);
    WindowHandle GetCurrentWindowHandle() const
    {
        return m_delivery->CurrentWindowHandle;
    }
    void SetCurrentWindowHandle(WindowHandle h)
    {
        m_delivery->CurrentWindowHandle = h;
    }
    WindowHandle GetCurrentFocusHandle() const
    {
        return m_delivery->CurrentFocusHandle;
    }
    void SetCurrentFocusHandle(WindowHandle h)
    {
        m_delivery->CurrentFocusHandle = h;
    }
    std::uint8_t GetSimulateKind() const
    {
        return m_delivery->Settings.SimulateKind;
    }
    void SetSimulateKind(std::uint8_t kind)
    {
        m_delivery->Settings.SimulateKind = kind;
    }
    bool GetRepeatedSimulation() const
    {
        return m_delivery->Settings.RepeatedSimulation;
    }
    void SetRepeatedSimulation(bool value)
    {
        m_delivery->Settings.RepeatedSimulation = value;
    }
    bool GetStupidEdit() const
    {
        return m_delivery->Settings.StupidEdit;
    }
    void SetStupidEdit(bool value)
    {
        m_delivery->Settings.StupidEdit = value;
    }

    // Click sound and speech (the automation object sets the sound at run time).
    bool GetSoundOnClick() const;
    void SetSoundOnClick(bool value);
    QString GetSoundOnClickName() const;
    void SetSoundOnClickName(const QString& fileName);
    // Speaks the text with the module chosen by "SpeakOnClickModule".
    void SpeakText(const QString& text);
    ClickFeedback& Feedback() const
    {
        return *m_feedback;
    }
    // The start-up information window, made when first shown.
    void ShowStartUpInfo();
    TStartUpInfoForm* StartUpInfoForm() const
    {
        return m_startUpInfo.get();
    }

    TLetterPanel* LetterPanel() const
    {
        return m_letterPanel;
    }
    KeyDelivery& Delivery()
    {
        return *m_delivery;
    }
    // The hidden edit that mirrors the target's text; made when first needed.
    QLineEdit* Edit() const;
    QTimer& Timer1()
    {
        return m_timer1;
    }
    const TLayoutList& LayoutList() const
    {
        return m_layouts->LayoutList();
    }
    int CurrentLayoutIndex() const
    {
        return m_layouts->CurrentLayoutIndex();
    }
    const AnsiString& RememberedLayoutText() const
    {
        return m_layouts->RememberedLayoutText();
    }
    const TOXLayoutOptionContainer& LayoutOptions() const
    {
        return m_layouts->LayoutOptions();
    }
    int CurrentAlign() const
    {
        return m_placement->CurrentAlign();
    }
    bool LogonMode() const
    {
        return m_logonMode;
    }
    bool ActAsApplicationBar() const
    {
        return m_placement->ActAsApplicationBar();
    }
    const KeyboardOptions& Options() const
    {
        return m_options;
    }
    WindowPlacement& Placement() const
    {
        return *m_placement;
    }
    LayoutCommands& Layouts() const
    {
        return *m_layouts;
    }
    SideButtonBar& SideButtons() const
    {
        return *m_coolBar1;
    }
    // Internal actions, toggle actions, action keys and the action window.
    KeyboardActions& Actions() const
    {
        return *m_actions;
    }
    void ExecuteInternalAction(TLetterModel* key, bool controlButton);
    void ExecuteToggleAction(TLetterModel* key, bool active);
    void ExecuteActionKey(TLetterModel* key);

    // Plug-ins: the manager (Count() = loaded plug-ins) and its list dialog. ShowPlugInsDialog runs the
    // dialog modally; true when the user confirmed a new list; false at once in the greeter mode.
    TKwPlugInManager& PlugInManager() const;
    bool ShowPlugInsDialog();

    // The command number a "WM_APP + 1" layout command event carries, for the host interface.
    static constexpr int LayoutCommandMessage = 32769;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void createComponents();
    // The steps of showing and hiding the keyboard window, in their order.
    void FormShow();
    void FormHide();
    // The mirror edit is made only for the options that read or keep the target's text: it costs the
    // font set-up before the window could be shown.
    bool mirrorNeeded() const;
    QLineEdit* ensureMirrorEdit();
    void WMLayoutCommand(const TLayoutCommandEvent& command)
    {
        m_layouts->WMLayoutCommand(command);
    }
    void LetterPanelBeforeLetterClickEx(QObject* sender, TLetterModel* key, bool controlButton);
    void LetterPanelLetterClickEx(QObject* sender, TLetterModel* key, bool controlButton);
    void LetterPanelLoadExternalLayout(const QString& fileName);
    void LetterPanelSetInternalLayout(QObject* sender, int style);
    void SpeedButton1Click()
    {
        m_placement->MoveUp();
    }
    void SpeedButton2Click();
    void SpeedButton3Click()
    {
        m_placement->MoveDown();
    }
    void sideButtonReleased(TKwSpeedButton* button);
    // Lets go of every key the keyboard holds in the target and switches its modifier modes off.
    void releaseHeldKeys();

    PlatformServices& m_platform;
    QStringList m_arguments;
    // Made before the layout list, which asks the plug-ins' layout providers.
    std::unique_ptr<MainFormPlugInHost> m_plugIns;
    PlugInHookPoints& m_hooks;
    KeyboardOptions m_options;

    TLetterPanel* m_letterPanel = nullptr;
    SideButtonBar* m_coolBar1 = nullptr;
    QLineEdit* m_edit = nullptr;
    std::unique_ptr<LineEditTextMirror> m_mirror;
    FocusTracker m_focusTracker;
    // The focus tracker's timer, which the click handlers pause while they deliver a key.
    QTimer& m_timer1;
    // The focus timer waits while clicks are delivered: the target they activate is not yet in front.
    bool m_focusTimerHeld = false;
    std::unique_ptr<KeyDelivery> m_delivery;
    std::unique_ptr<LayoutCommands> m_layouts;
    std::unique_ptr<WindowPlacement> m_placement;
    std::unique_ptr<SmallMode> m_smallMode;
    std::unique_ptr<TApplicationBarMarker> m_appBarMarker;
    std::unique_ptr<KeyboardActions> m_actions;
    std::unique_ptr<ClickFeedback> m_feedback;
    std::unique_ptr<TStartUpInfoForm> m_startUpInfo;

    bool m_autoUpperCaption = false;
    bool m_logonMode = false;
};
