#include "keyboard/MainFormPlugInHost.h"

#include "keyboard/TMainForm.h"
#include "plugins/PlugInHookDispatch.h"
#include "plugins/TKwPlugInManager.h"
#include "plugins/TOrvexHostInterface.h"

MainFormPlugInHost::MainFormPlugInHost(TMainForm& form)
    : m_form(form)
    , m_manager(std::make_unique<TKwPlugInManager>())
    , m_host(std::make_unique<TOrvexHostInterface>(*this))
    , m_dispatch(std::make_unique<PlugInHookDispatch>(*m_manager, *m_host))
{
    m_manager->ApplicationName = QLatin1String(HostId);
    m_manager->EditTitle = QStringLiteral("Erweiterungsmodule");
    m_manager->RegistrySection = QStringLiteral("KwOrvexPlugIns");
    m_manager->MenuName = QStringLiteral("Erweiterungen");
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    m_manager->FontTree = font;
    m_manager->FontInfo = font;
    m_manager->Loaded();
}

MainFormPlugInHost::~MainFormPlugInHost()
{
    // The services stop before the plug-ins are unloaded with the manager.
    m_dispatch->ClearServiceHooks();
    m_host->Calls().Close();
}

PlugInHookPoints& MainFormPlugInHost::Hooks()
{
    return *m_dispatch;
}

void MainFormPlugInHost::KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo)
{
    m_form.Delivery().SendKeyEvent(vk, scan, flags, extraInfo);
}

std::uint8_t MainFormPlugInHost::GetModifierState()
{
    return m_form.Delivery().GetModifierState();
}

void MainFormPlugInHost::PressModifiers(std::uint8_t state)
{
    m_form.Delivery().PressModifiers(state);
}

void MainFormPlugInHost::ReleaseModifiers()
{
    m_form.Delivery().ReleaseModifiers();
}

void MainFormPlugInHost::ArrangeSideButtons()
{
    m_form.ArrangeSideButtons();
}

void MainFormPlugInHost::RefreshToggleStates()
{
    m_form.RefreshToggleStates();
}

void MainFormPlugInHost::KeepOnTop()
{
    m_form.KeepOnTop();
}

void MainFormPlugInHost::SmallMode()
{
    m_form.EnterSmallMode();
}

void MainFormPlugInHost::NormalMode()
{
    m_form.NormalMode();
}

void MainFormPlugInHost::LoadOptions()
{
    m_form.ReadOptions();
}

bool MainFormPlugInHost::LoadLayoutFile(const QString& fileName)
{
    return m_form.LoadLayoutFile(fileName);
}

bool MainFormPlugInHost::SetLayoutByUniqueId(const QString& uniqueId)
{
    return m_form.SetLayoutByUniqueId(uniqueId);
}

bool MainFormPlugInHost::GetAutoActivate()
{
    return m_form.GetAutoActivate();
}

void MainFormPlugInHost::SetAutoActivate(bool value)
{
    m_form.SetAutoActivate(value);
}

WindowHandle MainFormPlugInHost::GetCurrentWindowHandle()
{
    return m_form.GetCurrentWindowHandle();
}

void MainFormPlugInHost::SetCurrentWindowHandle(WindowHandle window)
{
    m_form.SetCurrentWindowHandle(window);
}

WindowHandle MainFormPlugInHost::GetCurrentFocusHandle()
{
    return m_form.GetCurrentFocusHandle();
}

void MainFormPlugInHost::SetCurrentFocusHandle(WindowHandle window)
{
    m_form.SetCurrentFocusHandle(window);
}

std::uint8_t MainFormPlugInHost::GetSimulateKind()
{
    return m_form.GetSimulateKind();
}

void MainFormPlugInHost::SetSimulateKind(std::uint8_t kind)
{
    m_form.SetSimulateKind(kind);
}

bool MainFormPlugInHost::GetRepeatedSimulation()
{
    return m_form.GetRepeatedSimulation();
}

void MainFormPlugInHost::SetRepeatedSimulation(bool value)
{
    m_form.SetRepeatedSimulation(value);
}

bool MainFormPlugInHost::GetStupidEdit()
{
    return m_form.GetStupidEdit();
}

void MainFormPlugInHost::SetStupidEdit(bool value)
{
    m_form.SetStupidEdit(value);
}
