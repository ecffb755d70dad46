#pragma once

#include "plugins/OrvexHostActions.h"

#include <memory>

class PlugInHookDispatch;
class PlugInHookPoints;
class TKwPlugInManager;
class TMainForm;
class TOrvexHostInterface;

// The keyboard window's plug-in host: the plug-in manager (its list loaded when this is made, before
// the window builds its layout list), the host interface plug-ins act through, and the hook dispatch
// the keyboard calls (which follows a confirmed change of the plug-in list at once).
class MainFormPlugInHost : public OrvexHostActions
{
public:
    explicit MainFormPlugInHost(TMainForm& form);
    ~MainFormPlugInHost() override;

    // The host id the keyboard gives its plug-ins.
    static constexpr const char* HostId = "{551096E7-1B33-4C4D-88A9-759F80854209}";

    TKwPlugInManager& Manager()
    {
        return *m_manager;
    }
    PlugInHookPoints& Hooks();

    void KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) override;
    std::uint8_t GetModifierState() override;
    void PressModifiers(std::uint8_t state) override;
    void ReleaseModifiers() override;
    void ArrangeSideButtons() override;
    void RefreshToggleStates() override;
    void KeepOnTop() override;
    void SmallMode() override;
    void NormalMode() override;
    void LoadOptions() override;
    bool LoadLayoutFile(const QString& fileName) override;
    bool SetLayoutByUniqueId(const QString& uniqueId) override;
    bool GetAutoActivate() override;
    void SetAutoActivate(bool value) override;
    WindowHandle GetCurrentWindowHandle() override;
    void SetCurrentWindowHandle(WindowHandle window) override;
    WindowHandle GetCurrentFocusHandle() override;
    void SetCurrentFocusHandle(WindowHandle window) override;
    std::uint8_t GetSimulateKind() override;
    void SetSimulateKind(std::uint8_t kind) override;
    bool GetRepeatedSimulation() override;
    void SetRepeatedSimulation(bool value) override;
    bool GetStupidEdit() override;
    void SetStupidEdit(bool value) override;

private:
    TMainForm& m_form;
    std::unique_ptr<TKwPlugInManager> m_manager;
    std::unique_ptr<TOrvexHostInterface> m_host;
    std::unique_ptr<PlugInHookDispatch> m_dispatch;
};
