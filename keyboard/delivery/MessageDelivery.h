#pragma once

#include "keyboard/delivery/DeliveryTask.h"
#include "keyboard/delivery/ModifierModes.h"
#include "platform/WindowHandle.h"

#include <QString>

#include <cstdint>

class ControlText;
class DeliveryQueue;
class KeyMap;
class KeyMessageSender;
class ModifierKeys;
class TLetterModel;

// The message kinds of delivery (0 to 4): key-down, key-up and character messages posted to the
// remembered focus control, or its whole text set. The kinds' numbers are those of SimulateKindValue.
class MessageDelivery
{
public:
    MessageDelivery(KeyMessageSender& messages,
                    ControlText& controlText,
                    ModifierKeys& modifiers,
                    const KeyMap& keyMap,
                    DeliveryQueue& queue);

    // One key: its virtual key (key-down and key-up kinds; a character without a key is not sent) or
    // its character (character kind); the whole mirrored text for the set-text kind. Characters that
    // could not be sent (no key, no remembered window, a failed send) are said once on the log.
    DeliveryTask
    deliverKey(const TLetterModel& key, ModifierModes modes, std::uint8_t kind, WindowHandle target, QString text);
    // The target gets the whole mirrored text again: emptied, then every character; after the key-down
    // kind, once postMessageDelay has passed, the mirror's selection.
    DeliveryTask deliverText(QString text,
                             int selectionStart,
                             int selectionEnd,
                             std::uint8_t kind,
                             int postMessageDelay,
                             WindowHandle target);

private:
    class Unsent;

    DeliveryTask postCharacter(WindowHandle target, char32_t character, std::uint8_t shiftState, Unsent& unsent);
    void postKey(WindowHandle target,
                 std::uint8_t kind,
                 std::uint8_t vk,
                 std::uint8_t shiftState,
                 char32_t character,
                 Unsent& unsent);

    KeyMessageSender& m_messages;
    ControlText& m_controlText;
    ModifierKeys& m_modifiers;
    const KeyMap& m_keyMap;
    DeliveryQueue& m_queue;
};
