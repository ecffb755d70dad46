#pragma once

#include "persistence/AnsiString.h"
#include "platform/WindowHandle.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class ControlText;
class KeyInjector;
class KeyMessageSender;
class PlugInHookPoints;
class QLineEdit;
class TLetterModel;
class TLetterPanel;
class WindowSystem;

// How a clicked key reaches the program being typed into (the numbers of the automation interface).
enum SimulateKindValue : std::uint8_t
{
    VKBSK_KEYDOWN = 0,          // key-down messages posted to the remembered focus window
    VKBSK_KEYUP = 1,            // key-up messages
    VKBSK_KEYDOWNUP = 2,        // key-down, then key-up messages
    VKBSK_CHAR = 3,             // character messages
    VKBSK_SETTEXT = 4,          // the whole mirrored text set into the focus control
    VKBSK_SYSTEMSIMULATION = 5, // synthesised system keyboard input (the default)
};

// Turns a clicked key into input for another program: synthesised key events with the modifier keys the
// character needs, or messages to the remembered focus window. The panel has already updated its modes
// for the clicked key when delivery starts; its hidden edit mirrors the target control's text.
//
// Characters the keymap has no key for are typed on a temporarily mapped spare key; that takes the
// place of entering them with Alt and the numeric keypad.
class KeyDelivery
{
public:
    KeyDelivery(TLetterPanel& panel,
                QLineEdit& edit,
                KeyInjector& injector,
                KeyMessageSender& messages,
                ControlText& controlText,
                WindowSystem& windows,
                PlugInHookPoints& hooks);

    // Mirrors the focus control's text and selection into the hidden edit (when the keyboard may take the
    // focus and the edit is not "stupid"); the panel then records the clicked character in it.
    void MirrorTargetText();
    // Delivers one key; without a key (text delivery of the automation interface) only the message kinds
    // send the mirrored text. Internal actions go to onInternalAction.
    void SimulateLetter(TLetterModel* key, bool controlButton);
    void SystemSimulateLetter(TLetterModel& key);
    // One synthesised key event; every event of the delivery passes here (and the plug-in filter).
    void SendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo);
    // 1 Shift, plus 6 for left Alt, or-ed with 8 for right Alt and 2 for Control (for plug-ins).
    std::uint8_t GetModifierState() const;
    void PressModifiers(std::uint8_t shiftState);
    void ReleaseModifiers();
    void AdjustModifiers(std::uint8_t need);
    void RestoreModifiers(std::uint8_t need);
    bool GetLetterVirtualKey(const TLetterModel& key, std::uint8_t& vk, std::uint8_t& shiftState) const;
    bool ScanChar(unsigned char ansiChar, std::uint8_t& vk, std::uint8_t& shiftState) const;
    // Releases every modifier the keyboard may hold, as the keyboard does when it closes.
    void ReleaseAllModifiers();

    std::uint8_t SimulateKind = VKBSK_SYSTEMSIMULATION;
    bool RepeatedSimulation = false;
    bool StupidEdit = false;
    bool RealControls = true;
    int PostMessageDelay = 150;
    bool AutoActivate = false;
    WindowHandle CurrentWindowHandle = 0;
    WindowHandle CurrentFocusHandle = 0;

    // Called for ltInternalAction keys instead of typing.
    std::function<void(TLetterModel* key, bool controlButton)> onInternalAction;
    // Called after a typed key: click sound and speech.
    std::function<void(TLetterModel* key)> onKeyDelivered;
    // Waits the given milliseconds; tests replace it to run without delay.
    std::function<void(int milliseconds)> wait;

private:
    void keyDown(std::uint8_t vk);
    void keyUp(std::uint8_t vk);
    void modifierEvent(std::uint8_t vk, bool down);
    bool byRealControls() const;
    void typeMapped(std::uint8_t vk, std::uint8_t shiftState, bool unicodeWait);
    void typeUnmapped(char32_t character);
    // Types one character: mapped when it is in the code page and the keymap has a key for it.
    void typeCharacter(char32_t character, bool unicodeWait);
    void setModifiersToModes();
    void sendKeyCodes(const std::vector<std::uint8_t>& codes);
    void deliverMessages(TLetterModel* key);
    void deliverRepeated();
    void activateTarget(TLetterModel* key);

    TLetterPanel& m_panel;
    QLineEdit& m_edit;
    KeyInjector& m_injector;
    KeyMessageSender& m_messages;
    ControlText& m_controlText;
    WindowSystem& m_windows;
    PlugInHookPoints& m_hooks;
    // Left Alt pressed by the delivery itself (not held for the panel's AltL mode): released with the
    // other modifiers, since nothing else would release it.
    bool m_leftAltPressed = false;
};
