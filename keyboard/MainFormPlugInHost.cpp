/*
 * Builds the plug-in manager, the host interface and the hook dispatch that joins them, configures
 * the manager, and loads its plug-in list. On destruction, it stops the plug-in services before
 * the members are destroyed.
 */
#include "keyboard/MainFormPlugInHost.h"

#include "plugins/PlugInHookDispatch.h"
#include "plugins/TKwPlugInManager.h"
#include "plugins/TOrvexHostInterface.h"

MainFormPlugInHost::MainFormPlugInHost(OrvexHostActions& keyboard)
    : m_manager(std::make_unique<TKwPlugInManager>())
    , m_host(std::make_unique<TOrvexHostInterface>(keyboard))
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
    // Loaded is called only after every manager property above has been set.
    m_manager->Loaded();
}

MainFormPlugInHost::~MainFormPlugInHost()
{
    // The services stop before the plug-ins are unloaded with the manager.
    m_dispatch->ClearServiceHooks();
    // The host's calls are closed in the destructor's body, while the manager and its plug-ins
    // still exist.
    m_host->Calls().Close();
}

PlugInHookPoints& MainFormPlugInHost::Hooks()
{
    return *m_dispatch;
}
