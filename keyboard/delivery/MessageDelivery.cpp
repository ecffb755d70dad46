#include "keyboard/delivery/MessageDelivery.h"

#include "keyboard/delivery/DeliveryQueue.h"
#include "keyboard/delivery/DeliverySettings.h"
#include "keyboard/delivery/LetterModelKeyboard.h"
#include "keyboard/delivery/ModifierKeys.h"
#include "layout/TLetterModel.h"
#include "persistence/Windows1252.h"
#include "platform/ControlText.h"
#include "platform/KeyMessageSender.h"
#include "platform/ShiftState.h"

namespace {

// Characters sent between two returns to the event loop: a few milliseconds of work.
constexpr int kCharactersPerStep = 16;
// How long a character waits for its spare key at most: while the receiver takes the new mapping, or
// until it has read what was typed on the places before. The sender's own waits end sooner; this bounds
// only a keymap that keeps changing under it.
constexpr int kSpareKeyPatienceMs = 5000;

} // namespace

MessageDelivery::MessageDelivery(KeyMessageSender& messages,
                                 ControlText& controlText,
                                 ModifierKeys& modifiers,
                                 const KeyMap& keyMap,
                                 DeliveryQueue& queue)
    : m_messages(messages)
    , m_controlText(controlText)
    , m_modifiers(modifiers)
    , m_keyMap(keyMap)
    , m_queue(queue)
{}

DeliveryTask MessageDelivery::postCharacter(WindowHandle target, char32_t character, std::uint8_t shiftState)
{
    // A message has no queue to wait in: it goes out once the spare key is ready.
    if (shiftState == ShiftState::NoKey) {
        for (int waited = 0; waited < kSpareKeyPatienceMs;) {
            const int wait = m_messages.prepareCharacter(character);
            if (wait <= 0)
                break;
            co_await m_queue.pause(wait);
            waited += wait;
        }
    }
    m_messages.postCharacter(target, character, shiftState);
}

void MessageDelivery::postKey(WindowHandle target, std::uint8_t kind, std::uint8_t vk, std::uint8_t shiftState)
{
    m_modifiers.press(shiftState);
    if (kind != VKBSK_KEYUP)
        m_messages.postKeyDown(target, vk, shiftState);
    if (kind != VKBSK_KEYDOWN)
        m_messages.postKeyUp(target, vk, shiftState);
    m_modifiers.release();
}

DeliveryTask MessageDelivery::deliverText(
    QString text, int selectionStart, int selectionEnd, std::uint8_t kind, int postMessageDelay, WindowHandle target)
{
    if (kind == VKBSK_SETTEXT) {
        m_controlText.setText(target, text);
        co_return;
    }
    m_controlText.setText(target, QString());
    int sinceStep = 0;
    for (uint character : text.toUcs4()) {
        // A long text goes out in steps through the event loop, so that the keyboard answers clicks and
        // its clients meanwhile, and a close ends the delivery, as system input does with its waits.
        if (++sinceStep > kCharactersPerStep) {
            sinceStep = 1;
            co_await m_queue.pause(0);
        }
        std::uint8_t vk = 0, state = 0;
        ScanChar(m_keyMap, character, vk, state);
        if (kind == VKBSK_CHAR) {
            co_await postCharacter(target, character, state);
            continue;
        }
        if (state != ShiftState::NoKey)
            postKey(target, kind, vk, state);
    }
    if (kind == VKBSK_KEYDOWN) {
        co_await m_queue.pause(postMessageDelay);
        m_controlText.setSelection(target, selectionStart, selectionEnd);
    }
}

DeliveryTask MessageDelivery::deliverKey(
    const TLetterModel& key, ModifierModes modes, std::uint8_t kind, WindowHandle target, QString text)
{
    if (kind == VKBSK_SETTEXT) {
        m_controlText.setText(target, text);
        co_return;
    }
    std::uint8_t vk = 0, state = 0;
    if (!GetLetterVirtualKey(m_keyMap, key, modes, vk, state))
        co_return;
    if (kind == VKBSK_CHAR) {
        char32_t character = vk;
        if (key.LetterType == ltSimpleKey)
            character = windows1252ToUnicode(static_cast<unsigned char>(ValueForModifiers(key, modes)[0]));
        co_await postCharacter(target, character, state);
        co_return;
    }
    if (state != ShiftState::NoKey)
        postKey(target, kind, vk, state);
}
