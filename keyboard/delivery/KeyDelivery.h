#pragma once

#include "keyboard/delivery/ControlTextMirror.h"
#include "keyboard/delivery/DeliveryQueue.h"
#include "keyboard/delivery/DeliverySettings.h"
#include "keyboard/delivery/DeliveryTask.h"
#include "keyboard/delivery/KeyEvents.h"
#include "keyboard/delivery/MessageDelivery.h"
#include "keyboard/delivery/ModifierKeys.h"
#include "keyboard/delivery/ModifierModes.h"
#include "keyboard/delivery/SystemSimulation.h"
#include "keyboard/delivery/TargetActivation.h"
#include "platform/WindowHandle.h"
#include "plugins/DeliveryControl.h"

#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ControlText;
class KeyInjector;
class KeyMap;
class KeyMessageSender;
class PlugInHookPoints;
class TLetterLineModel;
class TLetterModel;
class TextMirror;
class WindowSystem;

// Turns a clicked key into input for another program: synthesised key events with the modifier keys the
// character needs, or messages to the remembered focus window. The panel has already updated its modes
// for the clicked key when delivery starts; the text mirror holds the target control's text.
//
// The work is done by the parts this class holds: DeliveryQueue (one click at a time, whole and in
// click order, waits as timers), TargetActivation (the target window to the front), SystemSimulation
// (synthesised input by key type), MessageDelivery (the message kinds), ModifierKeys with ModifierPlan
// (the real modifier keys around a character) and KeyEvents (every event through the plug-in filter),
// ControlTextMirror (the target's text into the mirror). This class keeps the settings and the calls the
// rest of the keyboard makes.
//
// Characters go to the platform as characters: the keymap gives the key and the modifiers a character
// needs, and the injector types it on that key. Characters the keymap has no key for are typed on a
// temporarily mapped spare key; that takes the place of entering them with Alt and the numeric keypad.
//
// Delivery never blocks the thread. Each click is queued with a copy of its key, the modifier modes and
// the mirrored text of the moment it was clicked. Where a delivery must wait (a spare key settling, the
// target window coming to the front, the delay between messages) it suspends and `wait` resumes it, so
// the window keeps painting and taking clicks meanwhile. A click on an idle queue is delivered before
// SimulateLetter returns, up to its first wait.
class KeyDelivery final : public DeliveryControl
{
public:
    // currentModes: the panel's modes at this moment; read when a key is clicked, and by the modifier
    // functions called outside a delivery. keyMap: the keymap of the keys the injector types on.
    KeyDelivery(std::function<ModifierModes()> currentModes,
                TextMirror& mirror,
                const KeyMap& keyMap,
                KeyInjector& injector,
                KeyMessageSender& messages,
                ControlText& controlText,
                WindowSystem& windows,
                PlugInHookPoints& hooks);
    ~KeyDelivery() override;
    KeyDelivery(const KeyDelivery&) = delete;
    KeyDelivery& operator=(const KeyDelivery&) = delete;

    // Mirrors the focus control's text and selection (when the keyboard may take the focus and the edit
    // is not "stupid"); the panel then records the clicked character in the mirror. Not while clicks
    // are queued: the mirror already holds what they will type, the target not yet.
    void MirrorTargetText();
    // Queues one key; without a key only the message kinds send the mirrored text. Internal actions go
    // to the internalAction handler, in their turn. finished is told once the click has been delivered (sound
    // and speech asked for), or that it was dropped (the keyboard closes).
    void SimulateLetter(TLetterModel* key, bool controlButton, std::function<void(bool delivered)> finished = {});
    // Internal actions and what follows a delivery, told to the rest of the keyboard. Set once, before
    // the first click.
    struct Handlers
    {
        // For ltInternalAction keys instead of typing: key holds the key's values, hookKey is the clicked
        // key itself for the plug-in hooks (nil when the layout has freed it meanwhile).
        std::function<void(TLetterModel& key, TLetterModel* hookKey, bool controlButton)> internalAction;
        // After a typed key: click sound and speech.
        std::function<void(TLetterModel* key)> keyDelivered;
        // When the last queued click has been delivered.
        std::function<void()> idle;
        // After AutoActivate changed: the keyboard window may take the focus, or not.
        std::function<void(bool autoActivate)> autoActivateChanged;
    };
    void SetHandlers(Handlers handlers);
    // How the delivery waits: calls then once the given milliseconds have passed, from the event loop;
    // never blocks. The default uses a timer. Tests replace it: calling then at once makes a delivery run
    // straight through, keeping it lets them look at the queue half-way.
    void SetWait(std::function<void(int milliseconds, std::function<void()> then)> wait);

    // The settings as the options set them; the rest of them is changed through DeliveryControl.
    const DeliverySettings& Settings() const
    {
        return m_settings;
    }
    void SetRealControls(bool value);
    void SetPostMessageDelay(int milliseconds);

    // DeliveryControl
    bool AutoActivate() const override;
    void SetAutoActivate(bool value) override;
    std::uint8_t SimulateKind() const override;
    void SetSimulateKind(std::uint8_t kind) override;
    bool RepeatedSimulation() const override;
    void SetRepeatedSimulation(bool value) override;
    bool StupidEdit() const override;
    void SetStupidEdit(bool value) override;
    WindowHandle CurrentWindowHandle() const override;
    void SetCurrentWindowHandle(WindowHandle window) override;
    WindowHandle CurrentFocusHandle() const override;
    void SetCurrentFocusHandle(WindowHandle focus) override;
    // Every event of the delivery passes here too (and the plug-in filter).
    void SendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) override;
    std::uint8_t GetModifierState() const override;
    void PressModifiers(std::uint8_t shiftState) override;
    void ReleaseModifiers() override;
    // Also what a click does besides typing (an action key), so that it follows the keys clicked before.
    void RunInTurn(std::function<void()> step, std::function<void(bool delivered)> finished) override;
    // All of the text, whatever the mirror can hold.
    void SimulateText(const QString& text, std::function<void(bool delivered)> finished) override;

    // Drops every queued click (and the rest of the one being delivered) and releases every modifier
    // the keyboard may hold, as the keyboard does when it closes.
    void ReleaseAllModifiers();
    // Releases every modifier the keyboard may hold, as ReleaseAllModifiers, and leaves the queue as it
    // is: for the keyboard that is hidden or starts a program, once its clicks have been delivered.
    void ReleaseHeldKeys();
    // Runs then at once when no click is queued, else right after the last queued click has been
    // delivered (or dropped).
    void WhenIdle(std::function<void()> then);
    // Has the injector keep every character the layout's keys may type ready (spare keys for those the
    // keymap lacks), so that clicking them changes no keymap. Sent from the event loop 200 ms after the
    // last layout change: once for a series of changes, and not on the start-up path before the window's
    // first picture. A click before then has its characters mapped as it is typed.
    void ReserveCharactersOf(const TLetterLineModel& layout);

    // The modifier modes of the click being delivered (the panel's between deliveries); what
    // the keyDelivered handler's key was typed with.
    ModifierModes ClickModes() const
    {
        return modes();
    }

    // True while a click is being delivered or waits for its turn.
    bool isBusy() const;

private:
    void enqueue(DeliveryClick click);
    // Whether the program the click was meant for still has the focus (always, where that is not asked).
    bool targetKept(const DeliveryClick& click);
    DeliveryClick clickOf(TLetterModel* key, bool controlButton) const;
    ModifierModes modes() const;
    DeliveryTask deliver(DeliveryClick& click);

    std::function<ModifierModes()> m_currentModes;
    WindowSystem& m_windows;
    DeliverySettings m_settings;
    WindowHandle m_currentWindow = 0;
    WindowHandle m_currentFocus = 0;
    Handlers m_handlers;
    std::function<void(int milliseconds, std::function<void()> then)> m_wait;
    KeyEvents m_events;
    ModifierKeys m_modifiers;
    ControlTextMirror m_textMirror;
    // Made before the parts that wait through it; ~KeyDelivery ends its suspended delivery first, while
    // the parts whose frames it holds are still alive.
    DeliveryQueue m_queue;
    TargetActivation m_activation;
    SystemSimulation m_system;
    MessageDelivery m_messageKinds;
    std::u32string m_layoutCharacters;
    QTimer m_reserveTimer;
    std::vector<std::function<void()>> m_whenIdle;
};
