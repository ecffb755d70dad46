#pragma once

#include "keyboard/ControlTextMirror.h"
#include "keyboard/DeliveryQueue.h"
#include "keyboard/DeliverySettings.h"
#include "keyboard/DeliveryTask.h"
#include "keyboard/KeyEvents.h"
#include "keyboard/MessageDelivery.h"
#include "keyboard/ModifierKeys.h"
#include "keyboard/ModifierModes.h"
#include "keyboard/SystemSimulation.h"
#include "keyboard/TargetActivation.h"
#include "platform/WindowHandle.h"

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
class KeyDelivery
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
    ~KeyDelivery();
    KeyDelivery(const KeyDelivery&) = delete;
    KeyDelivery& operator=(const KeyDelivery&) = delete;

    // Mirrors the focus control's text and selection (when the keyboard may take the focus and the edit
    // is not "stupid"); the panel then records the clicked character in the mirror. Not while clicks
    // are queued: the mirror already holds what they will type, the target not yet.
    void MirrorTargetText();
    // Queues one key; without a key only the message kinds send the mirrored text. Internal actions go
    // to onInternalAction, in their turn. finished is told once the click has been delivered (sound
    // and speech asked for), or that it was dropped (the keyboard closes).
    void SimulateLetter(TLetterModel* key, bool controlButton, std::function<void(bool delivered)> finished = {});
    // Queues a text without a key (the automation interface's Simulate): the message kinds send it as
    // the mirrored text, system input types it. All of it, whatever the mirror can hold; finished as
    // above.
    void SimulateText(const QString& text, std::function<void(bool delivered)> finished);
    // Queues one key for synthesised input only (no activation, no message kinds, no onKeyDelivered).
    void SystemSimulateLetter(TLetterModel& key);
    // Runs step in its turn: at once when no click is queued, else once the clicks before it have been
    // delivered (not at all when they are dropped). For what a click does besides typing (an action key),
    // and a plug-in's key events from a thread of its own, so that they follow the keys clicked before
    // them. finished is told as for a click.
    void RunInTurn(std::function<void()> step, std::function<void(bool delivered)> finished = {});
    // One synthesised key event; every event of the delivery passes here (and the plug-in filter).
    void SendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo);
    // ShiftState::Shift, plus AltGr for left Alt, or-ed with RightAlt and Control (for plug-ins), of the
    // modes the delivery works with: the delivered click's, or the panel's between deliveries.
    std::uint8_t GetModifierState() const;
    void PressModifiers(std::uint8_t shiftState);
    void ReleaseModifiers();
    void AdjustModifiers(std::uint8_t need);
    void RestoreModifiers(std::uint8_t need);
    bool GetLetterVirtualKey(const TLetterModel& key, std::uint8_t& vk, std::uint8_t& shiftState) const;
    bool ScanChar(char32_t character, std::uint8_t& vk, std::uint8_t& shiftState) const;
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
    // onKeyDelivered's key was typed with.
    ModifierModes ClickModes() const
    {
        return modes();
    }

    // True while a click is being delivered or waits for its turn.
    bool isBusy() const;

    DeliverySettings Settings;
    WindowHandle CurrentWindowHandle = 0;
    WindowHandle CurrentFocusHandle = 0;

    // Called for ltInternalAction keys instead of typing: key holds the key's values, hookKey is the
    // clicked key itself for the plug-in hooks (nil when the layout has freed it meanwhile).
    std::function<void(TLetterModel& key, TLetterModel* hookKey, bool controlButton)> onInternalAction;
    // Called after a typed key: click sound and speech.
    std::function<void(TLetterModel* key)> onKeyDelivered;
    // Called when the last queued click has been delivered.
    std::function<void()> onIdle;
    // Calls then once the given milliseconds have passed, from the event loop; never blocks. The
    // default uses a timer. Tests replace it: calling then at once makes a delivery run straight
    // through, keeping it lets them look at the queue half-way.
    std::function<void(int milliseconds, std::function<void()> then)> wait;

private:
    void enqueue(DeliveryClick click);
    DeliveryClick clickOf(TLetterModel* key, bool controlButton, bool systemOnly) const;
    ModifierModes modes() const;
    DeliveryTask deliver(DeliveryClick& click);

    std::function<ModifierModes()> m_currentModes;
    const KeyMap& m_keyMap;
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
