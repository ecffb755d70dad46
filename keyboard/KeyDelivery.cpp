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
          [this](DeliveryClick& click) {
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
        for (const auto& then : std::exchange(m_whenIdle, {}))
            then();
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
    // The suspended delivery goes first: its frames refer to the click and to the parts. Nobody is told:
    // those waiting for a click may be gone already.
    m_queue.discard();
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

DeliveryClick KeyDelivery::clickOf(TLetterModel* key, bool controlButton, bool systemOnly) const
{
    DeliveryClick click;
    if (key) {
        click.key = CopyKeyForDelivery(*key);
        click.original = key->WeakReference();
    }
    click.controlButton = controlButton;
    click.systemOnly = systemOnly;
    click.modes = m_currentModes ? m_currentModes() : ModifierModes{};
    const TextMirror& mirror = m_textMirror.mirror();
    click.text = mirror.text();
    click.selectionStart = mirror.selectionStart();
    click.selectionEnd = mirror.selectionEnd();
    return click;
}

void KeyDelivery::enqueue(DeliveryClick click)
{
    m_queue.enqueue(std::move(click));
}

void KeyDelivery::SimulateLetter(TLetterModel* key, bool controlButton, std::function<void(bool delivered)> finished)
{
    DeliveryClick click = clickOf(key, controlButton, false);
    click.finished = std::move(finished);
    enqueue(std::move(click));
}

void KeyDelivery::SimulateText(const QString& text, std::function<void(bool delivered)> finished)
{
    DeliveryClick click = clickOf(nullptr, false, false);
    // The text as given, not as the mirror holds it: the mirror is an edit that may cut a long text.
    click.text = text;
    click.selectionStart = click.selectionEnd = static_cast<int>(text.size());
    click.finished = std::move(finished);
    enqueue(std::move(click));
}

void KeyDelivery::SystemSimulateLetter(TLetterModel& key)
{
    enqueue(clickOf(&key, false, true));
}

void KeyDelivery::RunInTurn(std::function<void()> step, std::function<void(bool delivered)> finished)
{
    DeliveryClick click;
    click.step = std::move(step);
    click.finished = std::move(finished);
    click.modes = m_currentModes ? m_currentModes() : ModifierModes{};
    enqueue(std::move(click));
}

DeliveryTask KeyDelivery::deliver(DeliveryClick& click)
{
    if (click.step) {
        click.step();
        co_return;
    }
    if (click.systemOnly) {
        if (click.key)
            co_await m_system.simulate(*click.key, click.original, click.modes, Settings.RealControls);
        co_return;
    }
    // The focus hooks are about keys: a text without a key brings the target forward without them.
    if (Settings.AutoActivate && CurrentWindowHandle != 0)
        co_await m_activation.activate(CurrentWindowHandle, click.key != nullptr, click.original);
    // What is typed is read from the key now, while it lives, as the plug-ins at the hooks so far may
    // have changed it; the copy made at the click stands in for a key the layout has freed.
    if (click.key) {
        if (const std::shared_ptr<TLetterModel> live = click.original.lock())
            click.key = CopyKeyForDelivery(*live);
    }
    TLetterModel* key = click.key.get();
    if (key && key->LetterType == ltAction)
        co_return;
    if (key && key->LetterType == ltInternalAction) {
        if (onInternalAction)
            onInternalAction(*key, click.original.lock().get(), click.controlButton);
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
        co_await m_system.simulate(*key, click.original, click.modes, Settings.RealControls);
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
    ReleaseHeldKeys();
    for (const auto& then : std::exchange(m_whenIdle, {}))
        then();
}

void KeyDelivery::ReleaseHeldKeys()
{
    // Shift, right Alt and Control, then right Shift, Shift and left Alt, as the keyboard does on close;
    // then whatever the injector still holds.
    m_modifiers.releaseAll();
    m_events.injector().releaseHeldKeys();
}

void KeyDelivery::WhenIdle(std::function<void()> then)
{
    if (isBusy())
        m_whenIdle.push_back(std::move(then));
    else
        then();
}

void KeyDelivery::ReserveCharactersOf(const TLetterLineModel& layout)
{
    // Most needed first, for a keymap with fewer free keycodes than the layout has characters it lacks:
    // what the keys type without a modifier, then with Shift, then with the rarer modifiers; in each, the
    // keys in the layout's order.
    std::vector<const TLetterModel*> keys;
    for (int row = 0; row < layout.LineCount(); ++row) {
        for (int index = 0; index < layout.LetterCount(row); ++index) {
            if (const TLetterModel* key = layout.GetLetter(row, index))
                keys.push_back(key);
        }
    }
    std::u32string characters;
    std::unordered_set<char32_t> seen;
    for (std::size_t level = 0; level < CharacterValueCount; ++level) {
        for (const TLetterModel* key : keys) {
            for (char32_t c : CharactersOfKeyValue(*key, *CharacterValuesOfKey(*key)[level])) {
                if (seen.insert(c).second)
                    characters.push_back(c);
            }
        }
    }
    m_layoutCharacters = std::move(characters);
    m_reserveTimer.start();
}
