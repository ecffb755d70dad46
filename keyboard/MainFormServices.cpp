#include "keyboard/MainFormServices.h"

#include "keyboard/ClickFeedback.h"
#include "keyboard/FocusTracker.h"
#include "keyboard/KeyDelivery.h"
#include "keyboard/KeyboardOptions.h"
#include "keyboard/LayoutCommands.h"
#include "keyboard/SideButtonBar.h"
#include "keyboard/SmallMode.h"
#include "keyboard/TSmallForm.h"
#include "keyboard/TSmallestForm.h"
#include "keyboard/WindowPlacement.h"
#include "layout/LetterPanel.h"
#include "layout/TKwSpeedButton.h"
#include "plugins/TKwPlugInManager.h"

#include <QLineEdit>
#include <QtGlobal>

void MainFormServices::Connect(const Parts& parts)
{
    m_parts.emplace(parts);
}

MainFormServices::Parts& MainFormServices::parts()
{
    Q_ASSERT_X(m_parts, "MainFormServices", "asked before the keyboard window's parts were connected");
    return *m_parts;
}

// --- windows --------------------------------------------------------------------------------------

QWidget& MainFormServices::KeyboardWindow()
{
    return parts().window;
}

QWidget& MainFormServices::SmallWindow()
{
    return parts().smallMode.SmallForm();
}

QWidget& MainFormServices::SmallestWindow()
{
    return parts().smallMode.SmallestForm();
}

QWidget& MainFormServices::KeyPanel()
{
    return parts().panel;
}

QWidget& MainFormServices::SmallButton()
{
    return *parts().sideButtons.SmallButton();
}

QString MainFormServices::SmallestModeCaption()
{
    return parts().smallMode.SmallestForm().Caption();
}

void MainFormServices::SetSmallestModeCaption(const QString& caption)
{
    parts().smallMode.SmallestForm().SetCaption(caption);
}

bool MainFormServices::LogonMode()
{
    return parts().logonMode();
}

QString MainFormServices::SystemMonitorProgram()
{
    return parts().options.SystemMonitorProgram;
}

// --- small mode -----------------------------------------------------------------------------------

void MainFormServices::EnterSmallMode()
{
    parts().smallMode.EnterSmallMode();
}

void MainFormServices::EnterSmallModeAt(bool smallest, int left, int top, int width, int height)
{
    parts().smallMode.EnterSmallModeAt(smallest, left, top, width, height);
}

void MainFormServices::EnterSmallModeWithCaption(
    const QString& caption, bool smallest, int left, int top, int width, int height)
{
    parts().smallMode.EnterSmallModeWithCaption(caption, smallest, left, top, width, height);
}

void MainFormServices::SmallMode()
{
    EnterSmallMode();
}

void MainFormServices::NormalMode()
{
    parts().smallMode.NormalMode();
}

bool MainFormServices::InSmallMode()
{
    return parts().smallMode.InSmallMode();
}

bool MainFormServices::InSmallestMode()
{
    return parts().smallMode.InSmallestMode();
}

QRect MainFormServices::StoredSmallestBounds()
{
    return parts().smallMode.StoredSmallestBounds();
}

void MainFormServices::SmallMoveUp()
{
    parts().smallMode.SmallMoveUp();
}

void MainFormServices::SmallMoveDown()
{
    parts().smallMode.SmallMoveDown();
}

void MainFormServices::SmallMoveLeft()
{
    parts().smallMode.SmallMoveLeft();
}

void MainFormServices::SmallMoveRight()
{
    parts().smallMode.SmallMoveRight();
}

void MainFormServices::SetSmallWindowBounds(bool smallest, const QRect& bounds)
{
    parts().smallMode.SetWindowBounds(smallest, bounds);
}

// --- placement and focus tracking -----------------------------------------------------------------

void MainFormServices::ApplyBorderStyle(bool moveAble, bool resizeAble)
{
    parts().placement.ApplyBorderStyle(moveAble, resizeAble, GetAutoActivate());
}

void MainFormServices::ApplyNoActivateStyle()
{
    parts().placement.ApplyNoActivateStyle(GetAutoActivate());
}

void MainFormServices::SetKeyboardBounds(const QRect& bounds)
{
    parts().placement.SetBounds(bounds);
}

void MainFormServices::MoveUp()
{
    parts().placement.MoveUp();
}

void MainFormServices::MoveDown()
{
    parts().placement.MoveDown();
}

void MainFormServices::MoveToEdge(int edge)
{
    parts().placement.MoveToEdge(edge);
}

void MainFormServices::GiveUpApplicationBar()
{
    parts().placement.GiveUpApplicationBar();
}

void MainFormServices::ApplyLayoutPlacement()
{
    parts().placement.ApplyLayoutPlacement();
}

void MainFormServices::ArrangeSideButtons()
{
    parts().placement.ArrangeSideButtons();
}

void MainFormServices::KeepOnTop()
{
    parts().focus.KeepOnTop();
}

bool MainFormServices::FocusTimerActive()
{
    return parts().focus.Timer().isActive();
}

void MainFormServices::StartFocusTimer()
{
    parts().focus.StartFocusTimer();
}

void MainFormServices::StopFocusTimer()
{
    parts().focus.Timer().stop();
}

// --- delivery -------------------------------------------------------------------------------------

bool MainFormServices::GetAutoActivate()
{
    return parts().delivery.Settings.AutoActivate;
}

void MainFormServices::SetAutoActivate(bool value)
{
    parts().delivery.Settings.AutoActivate = value;
    parts().placement.SetActivatable(value);
}

std::uint8_t MainFormServices::GetSimulateKind()
{
    return parts().delivery.Settings.SimulateKind;
}

void MainFormServices::SetSimulateKind(std::uint8_t kind)
{
    parts().delivery.Settings.SimulateKind = kind;
}

bool MainFormServices::GetRepeatedSimulation()
{
    return parts().delivery.Settings.RepeatedSimulation;
}

void MainFormServices::SetRepeatedSimulation(bool value)
{
    parts().delivery.Settings.RepeatedSimulation = value;
}

bool MainFormServices::GetStupidEdit()
{
    return parts().delivery.Settings.StupidEdit;
}

void MainFormServices::SetStupidEdit(bool value)
{
    parts().delivery.Settings.StupidEdit = value;
}

WindowHandle MainFormServices::GetCurrentWindowHandle()
{
    return parts().delivery.CurrentWindowHandle;
}

void MainFormServices::SetCurrentWindowHandle(WindowHandle window)
{
    parts().delivery.CurrentWindowHandle = window;
}

WindowHandle MainFormServices::GetCurrentFocusHandle()
{
    return parts().delivery.CurrentFocusHandle;
}

void MainFormServices::SetCurrentFocusHandle(WindowHandle window)
{
    parts().delivery.CurrentFocusHandle = window;
}

void MainFormServices::SetEditText(const QString& text)
{
    parts().edit().setText(text);
}

void MainFormServices::SimulateText(const QString& text, std::function<void(bool delivered)> finished)
{
    parts().delivery.SimulateText(text, std::move(finished));
}

void MainFormServices::ReleaseHeldKeys()
{
    parts().delivery.ReleaseHeldKeys();
    TLetterPanel& panel = parts().panel;
    panel.SetShift(false);
    panel.SetControl(false);
    panel.SetAltL(false);
    panel.SetAltR(false);
}

void MainFormServices::KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo)
{
    parts().delivery.SendKeyEvent(vk, scan, flags, extraInfo);
}

std::uint8_t MainFormServices::GetModifierState()
{
    return parts().delivery.GetModifierState();
}

void MainFormServices::PressModifiers(std::uint8_t state)
{
    parts().delivery.PressModifiers(state);
}

void MainFormServices::ReleaseModifiers()
{
    parts().delivery.ReleaseModifiers();
}

void MainFormServices::RunInTurn(std::function<void()> step, std::function<void()> ended)
{
    parts().delivery.RunInTurn(std::move(step), [ended = std::move(ended)](bool) {
        ended();
    });
}

// --- layouts and options --------------------------------------------------------------------------

TLetterPanelStyle MainFormServices::LetterStyle()
{
    return parts().panel.Style();
}

void MainFormServices::SetLetterStyle(TLetterPanelStyle style)
{
    parts().panel.SetStyle(style);
}

QString MainFormServices::KeyboardLayoutFilename()
{
    return parts().panel.KeyboardLayoutFilename();
}

void MainFormServices::RefreshLayout()
{
    parts().layouts.RefreshLayout();
}

void MainFormServices::RefreshToggleStates()
{
    parts().layouts.RefreshToggleStates();
}

void MainFormServices::UpdateSwapMouseToggles(bool active)
{
    parts().layouts.UpdateSwapMouseToggles(active);
}

bool MainFormServices::LoadLayoutFile(const QString& fileName)
{
    return parts().layouts.LoadLayoutFile(fileName);
}

bool MainFormServices::SaveLayoutFile(const QString& fileName)
{
    return parts().layouts.SaveLayoutFile(fileName);
}

bool MainFormServices::SetLayoutByUniqueId(const QString& uniqueId)
{
    return parts().layouts.SetLayoutByUniqueId(uniqueId);
}

void MainFormServices::PostChangeLayout(const TChangeLayoutFields& change)
{
    parts().layouts.PostChangeLayout(change);
}

void MainFormServices::PostLayoutSelection(int index)
{
    parts().layouts.PostLayoutSelection(index);
}

const TLayoutList& MainFormServices::LayoutList()
{
    return parts().layouts.LayoutList();
}

int MainFormServices::CurrentLayoutIndex()
{
    return parts().layouts.CurrentLayoutIndex();
}

void MainFormServices::ReadOptions()
{
    parts().readOptions();
}

void MainFormServices::LoadOptions()
{
    ReadOptions();
}

// --- click sound, plug-ins, about box -------------------------------------------------------------

bool MainFormServices::GetSoundOnClick()
{
    return parts().feedback.SoundOnClick;
}

void MainFormServices::SetSoundOnClick(bool value)
{
    parts().feedback.SoundOnClick = value;
}

QString MainFormServices::GetSoundOnClickName()
{
    return parts().feedback.SoundOnClickName;
}

void MainFormServices::SetSoundOnClickName(const QString& fileName)
{
    parts().feedback.SoundOnClickName = fileName;
}

QStringList MainFormServices::PlugInFileNames()
{
    return parts().plugIns.FileNames();
}

int MainFormServices::PlugInCount()
{
    return parts().plugIns.Count();
}

bool MainFormServices::ShowPlugInsDialog()
{
    return parts().showPlugInsDialog();
}

TKwAboutDialog& MainFormServices::AboutDialog()
{
    return parts().aboutDialog();
}
