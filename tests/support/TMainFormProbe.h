#pragma once

// The parts the keyboard window wires, for the tests that check the wiring. The program's services never
// see the window: they hold the interfaces the parts implement (TMainForm::ForAutomation, the actions'
// KeyboardForActions, the plug-ins' bound OrvexHostActions) and what MainFormServices answers for the
// window.
#include "keyboard/FocusTracker.h"
#include "keyboard/LayoutCommands.h"
#include "keyboard/MainFormPlugInHost.h"
#include "keyboard/TMainForm.h"
#include "keyboard/actions/KeyboardActions.h"
#include "keyboard/delivery/KeyDelivery.h"
#include "keyboard/feedback/ClickFeedback.h"
#include "keyboard/placement/TApplicationBarMarker.h"
#include "keyboard/placement/WindowPlacement.h"
#include "keyboard/windows/SideButtonBar.h"
#include "keyboard/windows/SmallMode.h"
#include "plugins/TKwPlugInManager.h"

#include <QLineEdit>

class TMainFormProbe
{
public:
    explicit TMainFormProbe(TMainForm& form)
        : m_form(form)
    {}

    TLetterPanel* LetterPanel() const
    {
        return m_form.m_letterPanel;
    }
    SideButtonBar& SideButtons() const
    {
        return *m_form.m_coolBar1;
    }
    // The hidden edit that mirrors the target's text; made when first asked for.
    QLineEdit* Edit() const
    {
        return &m_form.ensureMirrorEdit();
    }
    KeyDelivery& Delivery() const
    {
        return *m_form.m_delivery;
    }
    FocusTracker& Focus() const
    {
        return *m_form.m_focusTracker;
    }
    LayoutCommands& Layouts() const
    {
        return *m_form.m_layouts;
    }
    WindowPlacement& Placement() const
    {
        return *m_form.m_placement;
    }
    SmallMode& SmallModeWindows() const
    {
        return *m_form.m_smallMode;
    }
    TApplicationBarMarker& AppBarMarker() const
    {
        return *m_form.m_appBarMarker;
    }
    ClickFeedback& Feedback() const
    {
        return *m_form.m_feedback;
    }
    KeyboardActions& Actions() const
    {
        return *m_form.m_actions;
    }
    TKwPlugInManager& PlugInManager() const
    {
        return m_form.m_plugIns->Manager();
    }
    // What only the window knows, as the automation server and the actions ask for it.
    MainFormServices& Services() const
    {
        return m_form.m_services;
    }
    // The window and the parts, as the keyboard's own actions are given them.
    KeyboardForActions ForActions() const
    {
        return m_form.forActions();
    }
    // What plug-ins may do, as the keyboard bound it for the host interface.
    OrvexHostActions& HostActions() const
    {
        return m_form.m_hostActions;
    }

private:
    TMainForm& m_form;
};

inline TMainFormProbe parts(TMainForm& form)
{
    return TMainFormProbe(form);
}
