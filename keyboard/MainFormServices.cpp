#include "keyboard/MainFormServices.h"

#include "keyboard/FocusTimerControl.h"
#include "keyboard/delivery/KeyDelivery.h"
#include "keyboard/KeyboardOptions.h"
#include "keyboard/LayoutControl.h"
#include "keyboard/placement/PlacementControl.h"
#include "keyboard/windows/SideButtonBar.h"
#include "keyboard/windows/SmallModeControl.h"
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

// --- what only the window knows -------------------------------------------------------------------

QWidget& MainFormServices::KeyboardWindow()
{
    return parts().window;
}

void MainFormServices::ReadOptions()
{
    parts().readOptions();
}

void MainFormServices::SetEditText(const QString& text)
{
    parts().edit().setText(text);
}

QStringList MainFormServices::PlugInFileNames()
{
    return parts().plugIns.FileNames();
}

TKwAboutDialog& MainFormServices::AboutDialog()
{
    return parts().aboutDialog();
}

QWidget& MainFormServices::KeyPanel()
{
    return parts().panel;
}

QWidget& MainFormServices::SmallButton()
{
    return *parts().sideButtons.SmallButton();
}

bool MainFormServices::LogonMode()
{
    return parts().logonMode();
}

QString MainFormServices::SystemMonitorProgram()
{
    return parts().options.SystemMonitorProgram;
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

int MainFormServices::PlugInCount()
{
    return parts().plugIns.Count();
}

bool MainFormServices::ShowPlugInsDialog()
{
    return parts().showPlugInsDialog();
}

void MainFormServices::LoadOptions()
{
    ReadOptions();
}

// --- the parts, for the actions and the plug-ins --------------------------------------------------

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

QRect MainFormServices::StoredSmallestBounds()
{
    return parts().smallMode.StoredSmallestBounds();
}

void MainFormServices::SmallMode()
{
    parts().smallMode.EnterSmallMode();
}

void MainFormServices::NormalMode()
{
    parts().smallMode.NormalMode();
}

void MainFormServices::GiveUpApplicationBar()
{
    parts().placement.GiveUpApplicationBar();
}

void MainFormServices::MoveToEdge(int edge)
{
    parts().placement.MoveToEdge(edge);
}

void MainFormServices::ArrangeSideButtons()
{
    parts().placement.ArrangeSideButtons();
}

void MainFormServices::KeepOnTop()
{
    parts().focus.KeepOnTop();
}

const TLayoutList& MainFormServices::LayoutList()
{
    return parts().layouts.LayoutList();
}

void MainFormServices::PostChangeLayout(const TChangeLayoutFields& change)
{
    parts().layouts.PostChangeLayout(change);
}

void MainFormServices::PostLayoutSelection(int index)
{
    parts().layouts.PostLayoutSelection(index);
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

void MainFormServices::UpdateSwapMouseToggles(bool active)
{
    parts().layouts.UpdateSwapMouseToggles(active);
}

void MainFormServices::RefreshToggleStates()
{
    parts().layouts.RefreshToggleStates();
}

DeliveryControl& MainFormServices::Delivery()
{
    return parts().delivery;
}
