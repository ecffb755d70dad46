#pragma once

#include <memory>

struct OrvexHostActions;
class PlugInHookDispatch;
class PlugInHookPoints;
class TKwPlugInManager;
class TOrvexHostInterface;

// The keyboard window's plug-in host: the plug-in manager (its list loaded when this is made, before
// the window builds its layout list), the host interface plug-ins act through, and the hook dispatch
// the keyboard calls (which follows a confirmed change of the plug-in list at once).
class MainFormPlugInHost
{
public:
    // keyboard: what plug-ins may do to the keyboard; asked only once plug-in services run (never while
    // this is made), and it must outlive this object.
    explicit MainFormPlugInHost(OrvexHostActions& keyboard);
    ~MainFormPlugInHost();

    // The host id the keyboard gives its plug-ins.
    static constexpr const char* HostId = "{551096E7-1B33-4C4D-88A9-759F80854209}";

    TKwPlugInManager& Manager()
    {
        return *m_manager;
    }
    PlugInHookPoints& Hooks();

private:
    std::unique_ptr<TKwPlugInManager> m_manager;
    std::unique_ptr<TOrvexHostInterface> m_host;
    std::unique_ptr<PlugInHookDispatch> m_dispatch;
};
