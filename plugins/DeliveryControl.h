#pragma once

#include "platform/WindowHandle.h"

#include <QString>

#include <cstdint>
#include <functional>

// The key delivery as those outside the keyboard window steer it: the automation server, plug-ins
// (through IOrvexHost) and the focus timer. The delivery implements it itself; there is one of these,
// whoever asks. Settings changed here live in memory only (the options file is not written). Called on
// the GUI thread.
class DeliveryControl
{
public:
    virtual ~DeliveryControl() = default;

    // The keyboard may take the focus and brings the remembered target window to the front. Setting it
    // also lets the keyboard window take the focus, or not.
    virtual bool AutoActivate() const = 0;
    virtual void SetAutoActivate(bool value) = 0;
    // A SimulateKindValue (keyboard side); kept as given, also outside 0 to 5.
    virtual std::uint8_t SimulateKind() const = 0;
    virtual void SetSimulateKind(std::uint8_t kind) = 0;
    virtual bool RepeatedSimulation() const = 0;
    virtual void SetRepeatedSimulation(bool value) = 0;
    virtual bool StupidEdit() const = 0;
    virtual void SetStupidEdit(bool value) = 0;

    // The remembered target: the window brought to the front and the control messages go to.
    virtual WindowHandle CurrentWindowHandle() const = 0;
    virtual void SetCurrentWindowHandle(WindowHandle window) = 0;
    virtual WindowHandle CurrentFocusHandle() const = 0;
    virtual void SetCurrentFocusHandle(WindowHandle focus) = 0;

    // Key events from outside a click (plug-ins). Each passes the plug-in filter like the delivery's own.
    virtual void SendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) = 0;
    // Shift (1), AltGr (6) for left Alt, or-ed with right Alt and Control: the modes of the click being
    // delivered, or the panel's between deliveries.
    virtual std::uint8_t GetModifierState() const = 0;
    virtual void PressModifiers(std::uint8_t shiftState) = 0;
    virtual void ReleaseModifiers() = 0;
    // Runs step once the clicks being delivered or waiting have been delivered (at once when there are
    // none); finished(true) after it, finished(false) alone when they are dropped (the keyboard closes).
    virtual void RunInTurn(std::function<void()> step, std::function<void(bool delivered)> finished) = 0;
    // Delivers a text without a key, in its turn after the clicks before it: the message kinds send it
    // as the mirrored text, system input types it. finished as for RunInTurn.
    virtual void SimulateText(const QString& text, std::function<void(bool delivered)> finished) = 0;
};
