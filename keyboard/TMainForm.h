#pragma once

#include "keyboard/KeyDelivery.h"
#include "keyboard/KeyboardOptions.h"
#include "keyboard/LayoutList.h"
#include "keyboard/PlugInHookPoints.h"
#include "layout/TOXLayoutOptionContainer.h"
#include "platform/Platform.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class LineEditTextMirror;
class QLineEdit;
class TClassSaveStream;
class TKwSpeedButton;
class TLetterModel;
class TLetterPanel;

// The keyboard window of vexpad: a borderless, always-on-top window that never takes the input focus
// (unless AutoActivate allows it) and shows the layout panel with its side buttons. It reads the
// options and the command line, selects the first layout, delivers clicked keys into the program
// being typed into and releases every modifier it may hold when it closes.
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
    void RegisterBuiltInLayouts();
    void BuildLayoutList();
    void PostLayoutSelection(int index);
    bool SetLayoutByUniqueId(const QString& uniqueId);
    void RefreshLayout();
    void RememberLayoutText();
    bool LoadLayoutFile(const QString& fileName);
    bool LoadLayoutFromStream(TClassSaveStream& stream, bool remember);
    bool SaveLayoutFile(const QString& fileName);
    void RefreshToggleStates();

    // Placement
    void SetScreenAlign(int align);
    void ApplyLayoutPlacement();
    void ApplyNoActivateStyle();
    void ArrangeSideButtons();
    void KeepOnTop();
    void Timer1Timer();
    // Starts the focus timer; an interval of 0 leaves it off (it would run without pause).
    void StartFocusTimer();
    void UpdateSwapMouseToggles(bool active);
    WindowHandle ProbeFocusWindow();

    // Option accessors of the host and automation interfaces
    bool GetAutoActivate() const
    {
        return m_delivery->AutoActivate;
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
        return m_delivery->SimulateKind;
    }
    void SetSimulateKind(std::uint8_t kind)
    {
        m_delivery->SimulateKind = kind;
    }
    bool GetRepeatedSimulation() const
    {
        return m_delivery->RepeatedSimulation;
    }
    void SetRepeatedSimulation(bool value)
    {
        m_delivery->RepeatedSimulation = value;
    }
    bool GetStupidEdit() const
    {
        return m_delivery->StupidEdit;
    }
    void SetStupidEdit(bool value)
    {
        m_delivery->StupidEdit = value;
    }

    TLetterPanel* LetterPanel() const
    {
        return m_letterPanel;
    }
    KeyDelivery& Delivery()
    {
        return *m_delivery;
    }
    QLineEdit* Edit() const
    {
        return m_edit;
    }
    QTimer& Timer1()
    {
        return m_timer1;
    }
    const TLayoutList& LayoutList() const
    {
        return m_layoutList;
    }
    int CurrentLayoutIndex() const
    {
        return m_currentLayoutIndex;
    }
    const AnsiString& RememberedLayoutText() const
    {
        return m_rememberedLayoutText;
    }
    const TOXLayoutOptionContainer& LayoutOptions() const
    {
        return m_layoutOptions;
    }
    int CurrentAlign() const
    {
        return m_currentAlign;
    }
    bool LogonMode() const
    {
        return m_logonMode;
    }
    bool ActAsApplicationBar() const
    {
        return m_actAsApplicationBar;
    }
    const KeyboardOptions& Options() const
    {
        return m_options;
    }

    // The command number a "WM_APP + 1" layout command event carries, for the host interface.
    static constexpr int LayoutCommandMessage = 32769;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createComponents();
    void applyBorderStyle();
    void applyTransparency();
    void WMLayoutCommand(const class TLayoutCommandEvent& command);
    bool loadLayoutText(const AnsiString& text, bool remember);
    void LetterPanelBeforeLetterClickEx(QObject* sender, TLetterModel* key, bool controlButton);
    void LetterPanelLetterClickEx(QObject* sender, TLetterModel* key, bool controlButton);
    void LetterPanelLoadExternalLayout(const QString& fileName);
    void LetterPanelSetInternalLayout(QObject* sender, int style);
    void ExecuteInternalAction(TLetterModel* key, bool controlButton);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void sideButtonReleased(TKwSpeedButton* button, Qt::MouseButton mouseButton);
    QRect availableScreen() const;
    // Every placement goes through here, so that a window of fixed size takes its new size.
    void setBounds(const QRect& bounds);

    PlatformServices& m_platform;
    QStringList m_arguments;
    PlugInHookPoints m_hooks;
    KeyboardOptions m_options;

    TLetterPanel* m_letterPanel = nullptr;
    QWidget* m_coolBar1 = nullptr;
    TKwSpeedButton* m_speedButton1 = nullptr;
    TKwSpeedButton* m_speedButton2 = nullptr;
    TKwSpeedButton* m_speedButton3 = nullptr;
    QLineEdit* m_edit = nullptr;
    std::unique_ptr<LineEditTextMirror> m_mirror;
    QTimer m_timer1;
    // The focus timer waits while clicks are delivered: the target they activate is not yet in front.
    bool m_focusTimerHeld = false;
    std::unique_ptr<KeyDelivery> m_delivery;

    TOXLayoutOptionContainer m_layoutOptions;
    TLayoutList m_builtInLayouts;
    TLayoutList m_layoutList;
    int m_currentLayoutIndex = -1;
    AnsiString m_rememberedLayoutText;
    bool m_autoBringToFront = true;
    int m_storedLeft = 0;
    int m_storedTop = 0;
    int m_storedWidth = 640;
    int m_storedClientHeight = 180;
    int m_screenAlign = 0;
    int m_currentAlign = 0;
    bool m_autoUpperCaption = false;
    bool m_actAsApplicationBar = false;
    bool m_appBarActive = false;
    bool m_logonMode = false;
    int m_transparency = 255;
    bool m_fixedSize = false;
};
