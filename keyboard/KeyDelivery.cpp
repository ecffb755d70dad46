#include "keyboard/KeyDelivery.h"

#include "keyboard/LetterModelKeyboard.h"
#include "keyboard/TextMirror.h"
#include "layout/TLetterLineModel.h"
#include "layout/TLetterModel.h"
#include "platform/KeyInjector.h"
#include "platform/ShiftState.h"

#include <unordered_set>

KeyDelivery::KeyDelivery(std::function<ModifierModes()> currentModes,
                         TextMirror& mirror,
                         const KeyMap& keyMap,
                         KeyInjector& injector,
                         KeyMessageSender& messages,
                         ControlText& controlText,
                         WindowSystem& windows,
                         PlugInHookPoints& hooks)
    : m_currentModes(std::move(currentModes))
    , m_keyMap(keyMap)
    , m_events(injector, keyMap, hooks)
    , m_modifiers(m_events)
    , m_textMirror(controlText, mirror)
    , m_queue(
          [this](const DeliveryClick& click) {
              return deliver(click);
          },
          [this](int milliseconds, std::function<void()> then) {
              wait(milliseconds, std::move(then));
          })
    , m_activation(windows, hooks, m_queue)
    , m_system(m_events, m_modifiers, keyMap, hooks, m_queue)
    , m_messageKinds(messages, controlText, m_modifiers, keyMap, m_queue)
{
    wait = [this](int milliseconds, std::function<void()> then) {
        m_queue.waitOnTimer(milliseconds, std::move(then));
    };
    m_queue.onIdle = [this] {
        if (onIdle)
            onIdle();
    };
    m_reserveTimer.setSingleShot(true);
    // Once the layout has settled: after a series of changes only the last counts, and at start the
    // window's first picture comes before the keymap change (every client reloads its keymap for it).
    m_reserveTimer.setInterval(200);
    QObject::connect(&m_reserveTimer, &QTimer::timeout, &m_reserveTimer, [this] {
        m_events.injector().reserveCharacters(m_layoutCharacters);
    });
}

KeyDelivery::~KeyDelivery()
{
    // The suspended delivery goes first: its frames refer to the click and to the parts.
    m_queue.drop();
}

bool KeyDelivery::isBusy() const
{
    return m_queue.isBusy();
}

ModifierModes KeyDelivery::modes() const
{
    if (const DeliveryClick* click = m_queue.current())
        return click->modes;
    return m_currentModes ? m_currentModes() : ModifierModes{};
}

void KeyDelivery::enqueue(TLetterModel* key, bool controlButton, bool systemOnly)
{
    DeliveryClick click;
    if (key)
        click.key = CopyKeyForDelivery(*key);
    click.controlButton = controlButton;
    click.systemOnly = systemOnly;
    click.modes = m_currentModes ? m_currentModes() : ModifierModes{};
    const TextMirror& mirror = m_textMirror.mirror();
    click.text = mirror.text();
    click.selectionStart = mirror.selectionStart();
    click.selectionEnd = mirror.selectionEnd();
    m_queue.enqueue(std::move(click));
}

void KeyDelivery::SimulateLetter(TLetterModel* key, bool controlButton)
{
    enqueue(key, controlButton, false);
}

void KeyDelivery::SystemSimulateLetter(TLetterModel& key)
{
    enqueue(&key, false, true);
}

DeliveryTask KeyDelivery::deliver(const DeliveryClick& click)
{
    TLetterModel* key = click.key.get();
    if (click.systemOnly) {
        if (key)
            co_await m_system.simulate(*key, click.modes, Settings.RealControls);
        co_return;
    }
    if (Settings.AutoActivate && CurrentWindowHandle != 0)
        co_await m_activation.activate(CurrentWindowHandle, key);
    if (key && key->LetterType == ltAction)
        co_return;
    if (key && key->LetterType == ltInternalAction) {
        if (onInternalAction)
            onInternalAction(key, click.controlButton);
        co_return;
    }
    if (Settings.SimulateKind <= VKBSK_SETTEXT) {
        if (Settings.RepeatedSimulation || !key)
            co_await m_messageKinds.deliverText(click.text,
                                                click.selectionStart,
                                                click.selectionEnd,
                                                Settings.SimulateKind,
                                                Settings.PostMessageDelay,
                                                CurrentFocusHandle);
        else
            co_await m_messageKinds.deliverKey(
                *key, click.modes, Settings.SimulateKind, CurrentFocusHandle, click.text);
    } else if (Settings.SimulateKind == VKBSK_SYSTEMSIMULATION && key) {
        co_await m_system.simulate(*key, click.modes, Settings.RealControls);
    } else if (Settings.SimulateKind == VKBSK_SYSTEMSIMULATION) {
        co_await m_system.typeText(click.text, click.modes, Settings.RealControls);
    }
    if (onKeyDelivered)
        onKeyDelivered(key);
}

void KeyDelivery::MirrorTargetText()
{
    if (!Settings.AutoActivate || Settings.StupidEdit || isBusy())
        return;
    m_textMirror.fill(CurrentFocusHandle);
}

void KeyDelivery::SendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo)
{
    m_events.send(vk, scan, flags, extraInfo);
}

std::uint8_t KeyDelivery::GetModifierState() const
{
    const ModifierModes m = modes();
    std::uint8_t state = m.Shift ? ShiftState::Shift : ShiftState::Plain;
    if (m.AltL)
        state += ShiftState::AltGr;
    if (m.AltR)
        state |= ShiftState::RightAlt;
    if (m.Control)
        state |= ShiftState::Control;
    return state;
}

void KeyDelivery::PressModifiers(std::uint8_t shiftState)
{
    m_modifiers.press(shiftState);
}

void KeyDelivery::ReleaseModifiers()
{
    m_modifiers.release();
}

void KeyDelivery::AdjustModifiers(std::uint8_t need)
{
    m_modifiers.adjust(need, modes());
}

void KeyDelivery::RestoreModifiers(std::uint8_t need)
{
    m_modifiers.restore(need, modes());
}

bool KeyDelivery::ScanChar(char32_t character, std::uint8_t& vk, std::uint8_t& shiftState) const
{
    return ::ScanChar(m_keyMap, character, vk, shiftState);
}

bool KeyDelivery::GetLetterVirtualKey(const TLetterModel& key, std::uint8_t& vk, std::uint8_t& shiftState) const
{
    return ::GetLetterVirtualKey(m_keyMap, key, modes(), vk, shiftState);
}

void KeyDelivery::ReleaseAllModifiers()
{
    m_queue.drop();
    // Shift, right Alt and Control, then right Shift, Shift and left Alt, as the keyboard does on close;
    // then whatever the injector still holds.
    m_modifiers.releaseAll();
    m_events.injector().releaseHeldKeys();
}

void KeyDelivery::ReserveCharactersOf(const TLetterLineModel& layout)
{
    std::u32string characters;
    std::unordered_set<char32_t> seen;
    for (int row = 0; row < layout.LineCount(); ++row) {
        for (int index = 0; index < layout.LetterCount(row); ++index) {
            const TLetterModel* key = layout.GetLetter(row, index);
            if (!key)
                continue;
            for (char32_t c : CharactersOfKey(*key)) {
                if (seen.insert(c).second)
                    characters.push_back(c);
            }
        }
    }
    m_layoutCharacters = std::move(characters);
    m_reserveTimer.start();
}
