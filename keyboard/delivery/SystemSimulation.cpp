#include "keyboard/delivery/SystemSimulation.h"

#include "keyboard/KeyboardLog.h"
#include "keyboard/delivery/DeliveryQueue.h"
#include "keyboard/delivery/KeyEvents.h"
#include "keyboard/delivery/LetterModelKeyboard.h"
#include "keyboard/delivery/ModifierKeys.h"
#include "keyboard/delivery/SpareKeyWait.h"
#include "layout/TLetterModel.h"
#include "persistence/Windows1252.h"
#include "platform/KeyInjector.h"
#include "platform/ShiftState.h"
#include "platform/ShownCharacter.h"
#include "platform/VirtualKeys.h"
#include "plugins/PlugInHookPoints.h"

#include <algorithm>

namespace {

// The flag byte the hooks get with a sequence that releases a modifier toggle.
constexpr std::uint8_t kReleasingFlag = 2;
// Between a Unicode key's character and the release of its modifiers.
constexpr int kUnicodeWaitMs = 20;
// Characters of a text typed between two returns to the event loop: a few milliseconds of work.
constexpr int kCharactersPerStep = 16;

} // namespace

SystemSimulation::SystemSimulation(
    KeyEvents& events, ModifierKeys& modifiers, const KeyMap& keyMap, PlugInHookPoints& hooks, DeliveryQueue& queue)
    : m_events(events)
    , m_modifiers(modifiers)
    , m_keyMap(keyMap)
    , m_hooks(hooks)
    , m_queue(queue)
{}

void SystemSimulation::adjust(std::uint8_t need, const Context& context)
{
    if (context.realControls)
        m_modifiers.adjust(need, context.modes);
    else
        m_modifiers.press(need);
}

void SystemSimulation::restore(std::uint8_t need, const Context& context)
{
    if (context.realControls)
        m_modifiers.restore(need, context.modes);
    else
        m_modifiers.release();
}

DeliveryTask SystemSimulation::typeOnKey(char32_t character, CharacterKey key, bool unicodeWait, Context context)
{
    // With the panel's AltL or Control on, the real keys held for them stay as they are and the
    // character goes out with them.
    const bool byModes = context.realControls && (context.modes.AltL || context.modes.Control);
    if (!byModes)
        adjust(key.shiftState, context);
    m_events.typeCharacterOnKey(character, key.vk);
    if (unicodeWait)
        co_await m_queue.pause(kUnicodeWaitMs);
    if (!byModes)
        restore(key.shiftState, context);
}

DeliveryTask SystemSimulation::typeOnSpareKey(char32_t character, Context context)
{
    if (m_targetLost)
        co_return;
    // The spare key is mapped first and typed once the program typed into has its mapping (and, for a
    // place given to this character, has read what was typed there before), so that the modifiers change
    // only around the keystroke itself.
    KeyInjector& injector = m_events.injector();
    SpareKeyWait wait;
    co_await waitForSpareKey(
        m_queue,
        [&injector, character] {
            return injector.prepareCharacter(character);
        },
        wait);
    if (!wait.typeable)
        co_return;
    if (!wait.ready) {
        qCWarning(lcKeyboard).noquote()
            << QStringLiteral("%1 wurde nicht getippt: seine Ersatztaste wurde nicht rechtzeitig bereit.")
                   .arg(shownCharacter(character));
        co_return;
    }
    // Keys go to the program that has the focus when they go out: one that waited goes only to the
    // program it was clicked for.
    if (wait.waited && context.targetKept && !context.targetKept()) {
        m_targetLost = true;
        qCWarning(lcKeyboard).noquote()
            << QStringLiteral("%1 und was danach im selben Klick kam, wurde nicht getippt: das Programm, für das es "
                              "geklickt wurde, hat den Fokus nicht mehr.")
                   .arg(shownCharacter(character));
        co_return;
    }
    adjust(ShiftState::Plain, context);
    injector.typeCharacter(character);
    restore(ShiftState::Plain, context);
}

DeliveryTask SystemSimulation::typeCharacter(char32_t character, bool unicodeWait, Context context)
{
    if (m_targetLost)
        co_return;
    std::uint8_t vk = 0, state = 0;
    if (ScanChar(m_keyMap, character, vk, state))
        co_await typeOnKey(character, {vk, state}, unicodeWait, context);
    else
        co_await typeOnSpareKey(character, context);
}

void SystemSimulation::sendKeyCodes(const std::vector<std::uint8_t>& codes)
{
    // A modifier among the codes (Control of Control+C, the Windows key) goes down with the sequence
    // and up after it, in reverse order, unless it was held already: nothing else would release it.
    const std::vector<std::uint8_t> held = m_events.injector().heldKeys();
    std::vector<std::uint8_t> pressed;
    for (std::uint8_t code : codes) {
        m_events.down(code);
        if (VirtualKey::isModifier(code) && std::find(held.begin(), held.end(), code) == held.end()
            && std::find(pressed.begin(), pressed.end(), code) == pressed.end())
            pressed.push_back(code);
    }
    for (auto it = pressed.rbegin(); it != pressed.rend(); ++it)
        m_events.up(*it);
}

DeliveryTask SystemSimulation::typeText(QString text, ModifierModes modes, bool realControls, TargetKept targetKept)
{
    // No Unicode key's wait: a character the keymap has goes out at once, one on a spare key waits for
    // its key as it must. A long text goes out in steps through the event loop, so that the keyboard
    // answers clicks and its clients meanwhile.
    m_targetLost = false;
    const Context context{modes, realControls, std::move(targetKept)};
    int sinceStep = 0;
    for (uint character : text.toUcs4()) {
        if (++sinceStep > kCharactersPerStep) {
            sinceStep = 1;
            co_await m_queue.pause(0);
        }
        co_await typeCharacter(character, false, context);
    }
}

DeliveryTask SystemSimulation::simulate(TLetterModel& key,
                                        std::weak_ptr<TLetterModel> hookKey,
                                        ModifierModes modes,
                                        bool realControls,
                                        TargetKept targetKept)
{
    m_targetLost = false;
    const Context context{modes, realControls, std::move(targetKept)};
    const ModifierModes& m = modes;
    const auto hooked = [&hookKey] {
        return hookKey.lock().get();
    };
    switch (key.LetterType) {
    case ltSimpleKey: {
        const AnsiString value = ValueForModifiers(key, m);
        if (value.empty())
            co_return;
        const QString text = m_hooks.FilterLetterText(hooked(), QString(QChar(windows1252ToUnicode(value[0]))));
        const QList<uint> characters = text.toUcs4();
        if (characters.isEmpty()) {
            // A plug-in emptied the text: nothing is typed, but the key's event sequence still counts.
            m_hooks.NotifyBeforeKeyEvents(hooked(), 0, 0);
            m_hooks.NotifyAfterKeyEvents(hooked(), 0, 0);
            co_return;
        }
        const char32_t character = characters.first();
        std::uint8_t vk = 0, state = 0;
        if (ScanChar(m_keyMap, character, vk, state)) {
            m_hooks.NotifyBeforeKeyEvents(hooked(), vk, 0);
            co_await typeOnKey(character, {vk, state}, false, context);
            m_hooks.NotifyAfterKeyEvents(hooked(), vk, 0);
        } else {
            m_hooks.NotifyBeforeKeyEvents(hooked(), 0, 0);
            co_await typeOnSpareKey(character, context);
            m_hooks.NotifyAfterKeyEvents(hooked(), 0, 0);
        }
        co_return;
    }
    case ltMultipleSimpleKeys: {
        const AnsiString value = ValueForModifiers(key, m);
        m_hooks.NotifyBeforeKeyEvents(hooked(), 0, 0);
        for (char c : value)
            co_await typeCharacter(windows1252ToUnicode(static_cast<unsigned char>(c)), false, context);
        m_hooks.NotifyAfterKeyEvents(hooked(), 0, 0);
        co_return;
    }
    case ltUniCodeKey: {
        const QString text = m_hooks.FilterLetterText(hooked(), UnicodeKeyText(ValueForModifiers(key, m)));
        m_hooks.NotifyBeforeKeyEvents(hooked(), 0, 0);
        for (uint character : text.toUcs4())
            co_await typeCharacter(character, true, context);
        m_hooks.NotifyAfterKeyEvents(hooked(), 0, 0);
        m_hooks.NotifyAfterTextKey(hooked());
        co_return;
    }
    case ltMultipleUniCodeKeys: {
        for (const QString& item : MultipleUnicodeItems(ValueForModifiers(key, m))) {
            m_hooks.NotifyBeforeKeyEvents(hooked(), 0, 0);
            const QString text = m_hooks.FilterLetterText(hooked(), item);
            for (uint character : text.toUcs4())
                co_await typeCharacter(character, true, context);
            m_hooks.NotifyAfterKeyEvents(hooked(), 0, 0);
            m_hooks.NotifyAfterTextKey(hooked());
        }
        co_return;
    }
    case ltShift:
        if (!realControls)
            co_return;
        if (m.Shift) {
            m_hooks.NotifyBeforeKeyEvents(hooked(), VirtualKey::Shift, 0);
            m_events.down(VirtualKey::Shift);
            m_hooks.NotifyAfterKeyEvents(hooked(), VirtualKey::Shift, 0);
        } else {
            m_hooks.NotifyBeforeKeyEvents(hooked(), VirtualKey::Shift, kReleasingFlag);
            m_events.up(VirtualKey::LeftShift);
            m_events.up(VirtualKey::RightShift);
            m_events.up(VirtualKey::Shift);
            m_hooks.NotifyAfterKeyEvents(hooked(), VirtualKey::Shift, kReleasingFlag);
        }
        co_return;
    case ltAltL:
    case ltAltR:
    case ltControl: {
        if (!realControls)
            co_return;
        const std::uint8_t vk = key.LetterType == ltAltL   ? VirtualKey::LeftAlt
                                : key.LetterType == ltAltR ? VirtualKey::RightAlt
                                                           : VirtualKey::Control;
        const bool on = key.LetterType == ltAltL ? m.AltL : key.LetterType == ltAltR ? m.AltR : m.Control;
        const std::uint8_t flag = on ? 0 : kReleasingFlag;
        m_hooks.NotifyBeforeKeyEvents(hooked(), vk, flag);
        if (on)
            m_events.down(vk);
        else
            m_events.up(vk);
        m_hooks.NotifyAfterKeyEvents(hooked(), vk, flag);
        co_return;
    }
    case ltTab:
    case ltEnter:
    case ltSpace:
    case ltBackSpace:
    case ltESC: {
        std::uint8_t vk = 0, state = 0;
        GetLetterVirtualKey(m_keyMap, key, m, vk, state);
        m_hooks.NotifyBeforeKeyEvents(hooked(), vk, 0);
        m_events.down(vk);
        m_hooks.NotifyAfterKeyEvents(hooked(), vk, 0);
        co_return;
    }
    case ltKeyCodeOnly: {
        const std::uint8_t vk = key.VirtualKeyCode();
        m_hooks.NotifyBeforeKeyEvents(hooked(), vk, 0);
        if (!realControls)
            m_modifiers.setToModes(m);
        sendKeyCodes({vk});
        if (!realControls)
            m_modifiers.release();
        m_hooks.NotifyAfterKeyEvents(hooked(), vk, 0);
        co_return;
    }
    case ltMultipleKeyCodes: {
        m_hooks.NotifyBeforeKeyEvents(hooked(), 0, 0);
        if (!realControls)
            m_modifiers.setToModes(m);
        std::vector<std::uint8_t> codes;
        for (int i = 0; i < KeyCodeCount(key); ++i)
            codes.push_back(KeyCodeAt(key, i));
        sendKeyCodes(codes);
        if (!realControls)
            m_modifiers.release();
        m_hooks.NotifyAfterKeyEvents(hooked(), 0, 0);
        co_return;
    }
    default:
        co_return;
    }
}
