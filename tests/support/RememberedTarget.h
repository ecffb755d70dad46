#pragma once

#include "plugins/DeliveryControl.h"

// The key delivery as the focus timer sees it: the remembered target as the timer sets it, and whether it
// may track it (AutoActivate); nothing else of the delivery is asked.
struct RememberedTarget final : DeliveryControl
{
    bool autoActivate = true;
    WindowHandle window = 0;
    WindowHandle focus = 0;
    int focusChanges = 0;

    bool AutoActivate() const override
    {
        return autoActivate;
    }
    WindowHandle CurrentWindowHandle() const override
    {
        return window;
    }
    void SetCurrentWindowHandle(WindowHandle w) override
    {
        window = w;
    }
    WindowHandle CurrentFocusHandle() const override
    {
        return focus;
    }
    void SetCurrentFocusHandle(WindowHandle f) override
    {
        focus = f;
        ++focusChanges;
    }
    void SetAutoActivate(bool) override
    {}
    std::uint8_t SimulateKind() const override
    {
        return 5;
    }
    void SetSimulateKind(std::uint8_t) override
    {}
    bool RepeatedSimulation() const override
    {
        return false;
    }
    void SetRepeatedSimulation(bool) override
    {}
    bool StupidEdit() const override
    {
        return false;
    }
    void SetStupidEdit(bool) override
    {}
    void SendKeyEvent(std::uint8_t, std::uint8_t, std::uint32_t, std::uintptr_t) override
    {}
    std::uint8_t GetModifierState() const override
    {
        return 0;
    }
    void PressModifiers(std::uint8_t) override
    {}
    void ReleaseModifiers() override
    {}
    void RunInTurn(std::function<void()>, std::function<void(bool)>) override
    {}
    void SimulateText(const QString&, std::function<void(bool)>) override
    {}
};
