#pragma once

#include "platform/WindowHandle.h"

#include <QString>

#include <cstdint>
#include <functional>

// What plug-ins may do to the keyboard through IOrvexHost; the keyboard implements it. The host interface
// calls it on the GUI thread only.
class OrvexHostActions
{
public:
    virtual ~OrvexHostActions() = default;

    virtual void KeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) = 0;
    virtual std::uint8_t GetModifierState() = 0;
    virtual void PressModifiers(std::uint8_t state) = 0;
    virtual void ReleaseModifiers() = 0;
    virtual void ArrangeSideButtons() = 0;
    virtual void RefreshToggleStates() = 0;
    virtual void KeepOnTop() = 0;
    virtual void SmallMode() = 0;
    virtual void NormalMode() = 0;
    virtual void LoadOptions() = 0;
    virtual bool LoadLayoutFile(const QString& fileName) = 0;
    virtual bool SetLayoutByUniqueId(const QString& uniqueId) = 0;
    // Runs step once the clicks being delivered or waiting have been delivered (at once when there are
    // none), then calls ended; ended alone when they are dropped (the keyboard closes). Key events a
    // plug-in sends from a thread of its own take their turn here, so that none lands between a
    // character and the release of the modifiers it is typed with.
    virtual void RunInTurn(std::function<void()> step, std::function<void()> ended) = 0;

    virtual bool GetAutoActivate() = 0;
    virtual void SetAutoActivate(bool value) = 0;
    virtual WindowHandle GetCurrentWindowHandle() = 0;
    virtual void SetCurrentWindowHandle(WindowHandle window) = 0;
    virtual WindowHandle GetCurrentFocusHandle() = 0;
    virtual void SetCurrentFocusHandle(WindowHandle window) = 0;
    virtual std::uint8_t GetSimulateKind() = 0;
    virtual void SetSimulateKind(std::uint8_t kind) = 0;
    virtual bool GetRepeatedSimulation() = 0;
    virtual void SetRepeatedSimulation(bool value) = 0;
    virtual bool GetStupidEdit() = 0;
    virtual void SetStupidEdit(bool value) = 0;
};
