#pragma once

#include "keyboard/DeliverySettings.h"
#include "keyboard/DeliveryTask.h"
#include "keyboard/ModifierModes.h"
#include "persistence/AnsiString.h"
#include "platform/WindowHandle.h"

#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ControlText;
class KeyInjector;
class KeyMessageSender;
class PlugInHookPoints;
class TLetterModel;
class TextMirror;
class WindowSystem;

// Turns a clicked key into input for another program: synthesised key events with the modifier keys the
// character needs, or messages to the remembered focus window. The panel has already updated its modes
// for the clicked key when delivery starts; the text mirror holds the target control's text.
//
// Characters the keymap has no key for are typed on a temporarily mapped spare key; that takes the
// place of entering them with Alt and the numeric keypad.
//
// Delivery never blocks the thread. Each click is queued with a copy of its key, the modifier modes and
// the mirrored text of the moment it was clicked; the queue delivers one click at a time, whole and in
// click order (internal actions included). Where a delivery must wait (a spare key settling, the target
// window coming to the front, the delay between messages) it suspends and `wait` resumes it, so the
// window keeps painting and taking clicks meanwhile. A click on an idle queue is delivered before
// SimulateLetter returns, up to its first wait.
class KeyDelivery
{
public:
    // currentModes: the panel's modes at this moment; read when a key is clicked, and by the modifier
    // functions called outside a delivery.
    KeyDelivery(std::function<ModifierModes()> currentModes,
                TextMirror& mirror,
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
    // Queues one key; without a key (text delivery of the automation interface) only the message kinds
    // send the mirrored text. Internal actions go to onInternalAction, in their turn.
    void SimulateLetter(TLetterModel* key, bool controlButton);
    // Queues one key for synthesised input only (no activation, no message kinds, no onKeyDelivered).
    void SystemSimulateLetter(TLetterModel& key);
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
    bool ScanChar(unsigned char ansiChar, std::uint8_t& vk, std::uint8_t& shiftState) const;
    // Drops every queued click (and the rest of the one being delivered) and releases every modifier
    // the keyboard may hold, as the keyboard does when it closes.
    void ReleaseAllModifiers();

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

    // Called for ltInternalAction keys instead of typing.
    std::function<void(TLetterModel* key, bool controlButton)> onInternalAction;
    // Called after a typed key: click sound and speech.
    std::function<void(TLetterModel* key)> onKeyDelivered;
    // Called when the last queued click has been delivered.
    std::function<void()> onIdle;
    // Calls then once the given milliseconds have passed, from the event loop; never blocks. The
    // default uses a timer. Tests replace it: calling then at once makes a delivery run straight
    // through, keeping it lets them look at the queue half-way.
    std::function<void(int milliseconds, std::function<void()> then)> wait;

private:
    struct Click
    {
        std::unique_ptr<TLetterModel> key; // a copy: the layout may replace its keys meanwhile
        bool controlButton = false;
        bool systemOnly = false;
        ModifierModes modes;
        QString text;
        int selectionStart = 0;
        int selectionEnd = 0;
    };
    struct Pause
    {
        KeyDelivery& delivery;
        int milliseconds;
        bool await_ready() const noexcept
        {
            return false;
        }
        bool await_suspend(std::coroutine_handle<> waiting)
        {
            return delivery.suspendFor(milliseconds, waiting);
        }
        void await_resume() const noexcept
        {}
    };

    void enqueue(TLetterModel* key, bool controlButton, bool systemOnly);
    // Delivers queued clicks until the queue is empty or a delivery waits.
    void pump();
    void dropQueue();
    Pause pause(int milliseconds)
    {
        return {*this, milliseconds};
    }
    // False when wait called back at once (the delivery goes straight on).
    bool suspendFor(int milliseconds, std::coroutine_handle<> waiting);
    ModifierModes modes() const;

    void keyDown(std::uint8_t vk);
    void keyUp(std::uint8_t vk);
    void modifierEvent(std::uint8_t vk, bool down);
    bool byRealControls() const;
    DeliveryTask deliver(const Click& click);
    DeliveryTask systemSimulate(TLetterModel& key);
    DeliveryTask typeMapped(std::uint8_t vk, std::uint8_t shiftState, bool unicodeWait);
    DeliveryTask typeUnmapped(char32_t character);
    // Types one character: mapped when it is in the code page and the keymap has a key for it.
    DeliveryTask typeCharacter(char32_t character, bool unicodeWait);
    DeliveryTask postCharacter(WindowHandle target, char32_t character, std::uint8_t shiftState);
    void setModifiersToModes();
    void sendKeyCodes(const std::vector<std::uint8_t>& codes);
    DeliveryTask deliverMessages(const Click& click);
    DeliveryTask deliverRepeated(const Click& click);
    DeliveryTask activateTarget(TLetterModel* key);

    std::function<ModifierModes()> m_currentModes;
    TextMirror& m_mirror;
    KeyInjector& m_injector;
    KeyMessageSender& m_messages;
    ControlText& m_controlText;
    WindowSystem& m_windows;
    PlugInHookPoints& m_hooks;
    // Left Alt pressed by the delivery itself (not held for the panel's AltL mode): released with the
    // other modifiers, since nothing else would release it.
    bool m_leftAltPressed = false;

    std::deque<Click> m_queue;
    std::optional<Click> m_current;
    DeliveryTask m_task;
    bool m_pumping = false;
    bool m_resuming = false;
    bool m_dropped = false;
    // Counts dropped queues: a wait that ends after its delivery was dropped resumes nothing.
    std::uint64_t m_generation = 0;
    // A wait that called back before it returned.
    bool m_inWait = false;
    bool m_waitEndedAtOnce = false;
    QTimer m_waitTimer;
    std::function<void()> m_waitDone;
};
