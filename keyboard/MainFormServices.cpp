/*
 * Answers the automation server and the internal actions from the window's parts, which Connect
 * supplies after construction. Every answer goes through parts(), which asserts that Connect has
 * run, and then reads a widget or a part, or calls one of the window's function members.
 */
#include "keyboard/MainFormServices.h"

#include "keyboard/KeyboardOptions.h"
#include "keyboard/delivery/KeyDelivery.h"
#include "keyboard/windows/SideButtonBar.h"
#include "layout/LetterPanel.h"
#include "layout/TKwSpeedButton.h"
#include "plugins/TKwPlugInManager.h"

#include <QLineEdit>
#include <QtGlobal>

void MainFormServices::Connect(const Parts& parts)
{
    // emplace destroys any parts connected before, so a second Connect replaces them.
    m_parts.emplace(parts);
}

MainFormServices::Parts& MainFormServices::parts()
{
    // Q_ASSERT_X only checks in debug builds.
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
    // SideButtonBar hands out a pointer, which is dereferenced here.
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
    // The delivery's held keys are released first, then the panel's four modifier modes are
    // cleared, so the panel no longer shows any key as held.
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
