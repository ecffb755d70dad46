#pragma once

#include "keyboard/KeyboardForAutomation.h"
#include "keyboard/KeyboardOptions.h"
#include "keyboard/MainFormServices.h"
#include "keyboard/actions/KeyboardForActions.h"
#include "plugins/OrvexHostActions.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class ClickFeedback;
class DialogsOnTop;
class FocusTracker;
class KeyDelivery;
class KeyboardActions;
class LayoutCommands;
class LineEditTextMirror;
class MainFormPlugInHost;
class PlugInHookPoints;
class QLineEdit;
class QTimer;
class SideButtonBar;
class SmallMode;
class TApplicationBarMarker;
class TKwSpeedButton;
class TLayoutCommandEvent;
class TLetterModel;
class TLetterPanel;
class TStartUpInfoForm;
class WindowPlacement;
struct PlatformServices;

// The keyboard window of vexpad: a borderless, always-on-top window that never takes the input focus
// (unless AutoActivate allows it) and shows the layout panel with its side buttons. It reads the
// options and the command line, selects the first layout, delivers clicked keys into the program
// being typed into and releases every modifier it may hold when it closes.
//
// The window is wiring: it makes its parts and connects them, and runs its own show, hide and close
// steps. The layouts live in LayoutCommands, where the window sits and how it behaves as a window in
// WindowPlacement, the focus timer in FocusTracker, the delivery of keys in KeyDelivery, small mode in
// SmallMode, the keys that do not type in KeyboardActions. Services never reach the window: the
// automation server holds ForAutomation() and the actions the parts they steer, both with
// MainFormServices for what only the window knows; the plug-in host holds its operations bound to the
// parts.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    // arguments: the command-line arguments after the program name (only the first one counts).
    TMainForm(PlatformServices& platform, QStringList arguments, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Reads every option, applies it and selects the first layout (command line or options).
    void ReadOptions();
    // The start-up steps after the options: side buttons arranged, the keyboard shown (mapped first,
    // its keys drawn from the event loop) or, with "StartSmall", small mode instead, the focus timer on.
    void ShowAtStart();
    // The options as last read, with the problems found.
    const KeyboardOptions& Options() const
    {
        return m_options;
    }
    // The greeter ("logon", "logonbar"): no start-up page, no programs started, no file or plug-in dialogs.
    bool LogonMode() const
    {
        return m_logonMode;
    }
    // The start-up information window, made when first shown.
    void ShowStartUpInfo();
    // Runs the plug-in list dialog modally; true when the user confirmed a new list; false at once in
    // the greeter mode.
    bool ShowPlugInsDialog();

    // The keyboard as the automation server steers it: its parts through their own interfaces.
    KeyboardForAutomation ForAutomation();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Tests look at the parts the window wires.
    friend class TMainFormProbe;

    void createComponents();
    void bindHostActions();
    // The keyboard as its actions steer it.
    KeyboardForActions forActions();
    // The steps of showing and hiding the keyboard window, in their order.
    void FormShow();
    void FormHide();
    // The mirror edit is made only for the options that read or keep the target's text: it costs the
    // font set-up before the window could be shown.
    bool mirrorNeeded() const;
    QLineEdit& ensureMirrorEdit();
    void LetterPanelBeforeLetterClickEx(QObject* sender, TLetterModel* key, bool controlButton);
    void LetterPanelLetterClickEx(QObject* sender, TLetterModel* key, bool controlButton);
    void LetterPanelLoadExternalLayout(const QString& fileName);
    void LetterPanelSetInternalLayout(QObject* sender, int style);
    void sideButtonReleased(TKwSpeedButton* button);
    // The focus timer on again once no click waits for its delivery (it was held for them).
    void resumeFocusTimer();

    PlatformServices& m_platform;
    QStringList m_arguments;
    // Answers what only the window knows, from the parts below, which join it once they are made.
    MainFormServices m_services;
    // What plug-ins may do, bound to the parts once they are made (bindHostActions).
    OrvexHostActions m_hostActions;
    // Made before the layout list, which asks the plug-ins' layout providers.
    std::unique_ptr<MainFormPlugInHost> m_plugIns;
    PlugInHookPoints& m_hooks;
    KeyboardOptions m_options;

    TLetterPanel* m_letterPanel = nullptr;
    SideButtonBar* m_coolBar1 = nullptr;
    QLineEdit* m_edit = nullptr;
    std::unique_ptr<LineEditTextMirror> m_mirror;
    // The focus timer waits while clicks are delivered: the target they activate is not yet in front.
    bool m_focusTimerHeld = false;
    std::unique_ptr<KeyDelivery> m_delivery;
    // Its timer is paused by the click handlers while they deliver a key.
    std::unique_ptr<FocusTracker> m_focusTracker;
    std::unique_ptr<LayoutCommands> m_layouts;
    std::unique_ptr<WindowPlacement> m_placement;
    std::unique_ptr<SmallMode> m_smallMode;
    std::unique_ptr<TApplicationBarMarker> m_appBarMarker;
    std::unique_ptr<KeyboardActions> m_actions;
    std::unique_ptr<ClickFeedback> m_feedback;
    std::unique_ptr<TStartUpInfoForm> m_startUpInfo;
    std::unique_ptr<DialogsOnTop> m_dialogs;

    bool m_autoUpperCaption = false;
    bool m_logonMode = false;
};
