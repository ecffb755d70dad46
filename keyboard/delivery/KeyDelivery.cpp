#include "keyboard/delivery/KeyDelivery.h"

#include "keyboard/KeyboardLog.h"
#include "keyboard/delivery/LetterModelKeyboard.h"
#include "keyboard/delivery/TextMirror.h"
#include "layout/TLetterLineModel.h"
#include "layout/TLetterModel.h"
#include "platform/KeyInjector.h"
#include "platform/ShiftState.h"
#include "platform/WindowSystem.h"

#include <unordered_set>

namespace {

// How long a delivery waits for the injector to send what it holds back before it looks again; the
// injector wakes it as soon as it has sent it.
constexpr int kHeldBackLookAgainMs = 1000;

} // namespace

KeyDelivery::KeyDelivery(std::function<ModifierModes()> currentModes,
                         TextMirror& mirror,
                         const KeyMap& keyMap,
                         KeyInjector& injector,
                         KeyMessageSender& messages,
                         ControlText& controlText,
                         WindowSystem& windows,
                         PlugInHookPoints& hooks)
    : m_currentModes(std::move(currentModes))
    , m_windows(windows)
    , m_events(injector, keyMap, hooks)
    , m_modifiers(m_events)
    , m_textMirror(controlText, mirror)
    , m_queue(
          [this](DeliveryClick& click) {
              return deliver(click);
          },
          [this](int milliseconds, std::function<void()> then) {
              m_wait(milliseconds, std::move(then));
          })
    , m_activation(windows, hooks, m_queue)
    , m_system(m_events, m_modifiers, keyMap, hooks, m_queue)
    , m_messageKinds(messages, controlText, m_modifiers, keyMap, m_queue)
{
    m_wait = [this](int milliseconds, std::function<void()> then) {
        m_queue.waitOnTimer(milliseconds, std::move(then));
    };
    // A program has read what it was typed, or the injector has sent what it held back: a delivery that
    // waits for a spare key goes on now.
    injector.setProgressHandler([this] {
        m_queue.wake();
    });
    m_queue.onIdle = [this] {
        for (const auto& then : std::exchange(m_whenIdle, {}))
            then();
        if (m_handlers.idle)
            m_handlers.idle();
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

DeliveryClick KeyDelivery::clickOf(TLetterModel* key, bool controlButton) const
{
    DeliveryClick click;
    if (key) {
        click.key = CopyKeyForDelivery(*key);
        click.original = key->WeakReference();
    }
    click.controlButton = controlButton;
    click.modes = m_currentModes ? m_currentModes() : ModifierModes{};
    // Synthesised keys go to whatever has the focus when they go out: the program of the moment of the
    // click is kept, so that a click that has to wait is not typed into another one.
    if (m_settings.SimulateKind == VKBSK_SYSTEMSIMULATION && !m_settings.AutoActivate)
        click.foreground = m_windows.foregroundWindow();
    const TextMirror& mirror = m_textMirror.mirror();
    click.text = mirror.text();
    click.selectionStart = mirror.selectionStart();
    click.selectionEnd = mirror.selectionEnd();
    return click;
}

void KeyDelivery::enqueue(DeliveryClick click)
{
    click.queued = m_queue.isBusy();
    m_queue.enqueue(std::move(click));
}

bool KeyDelivery::targetKept(const DeliveryClick& click)
{
    return click.foreground == 0 || m_windows.foregroundWindow() == click.foreground;
}

void KeyDelivery::SimulateLetter(TLetterModel* key, bool controlButton, std::function<void(bool delivered)> finished)
{
    DeliveryClick click = clickOf(key, controlButton);
    click.finished = std::move(finished);
    enqueue(std::move(click));
}

void KeyDelivery::SimulateText(const QString& text, std::function<void(bool delivered)> finished)
{
    DeliveryClick click = clickOf(nullptr, false);
    // The text as given, not as the mirror holds it: the mirror is an edit that may cut a long text.
    click.text = text;
    click.selectionStart = click.selectionEnd = static_cast<int>(text.size());
    click.finished = std::move(finished);
    enqueue(std::move(click));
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
    // The focus hooks are about keys: a text without a key brings the target forward without them.
    if (m_settings.AutoActivate && m_currentWindow != 0)
        co_await m_activation.activate(m_currentWindow, click.key != nullptr, click.original);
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
        if (m_handlers.internalAction)
            m_handlers.internalAction(*key, click.original.lock().get(), click.controlButton);
        co_return;
    }
    if (m_settings.SimulateKind <= VKBSK_SETTEXT) {
        if (m_settings.RepeatedSimulation || !key)
            co_await m_messageKinds.deliverText(click.text,
                                                click.selectionStart,
                                                click.selectionEnd,
                                                m_settings.SimulateKind,
                                                m_settings.PostMessageDelay,
                                                m_currentFocus);
        else
            co_await m_messageKinds.deliverKey(*key, click.modes, m_settings.SimulateKind, m_currentFocus, click.text);
    } else if (m_settings.SimulateKind == VKBSK_SYSTEMSIMULATION) {
        const SystemSimulation::TargetKept kept = [this, &click] {
            return targetKept(click);
        };
        // A click that waited behind others whose program has lost the focus meanwhile is not typed
        // into the program that has it now.
        if (click.queued && !kept()) {
            qCWarning(lcKeyboard).noquote()
                << QStringLiteral("Ein Klick wurde nicht getippt: das Programm, für das er bestimmt war, hat den Fokus "
                                  "nicht mehr.");
        } else if (key) {
            co_await m_system.simulate(*key, click.original, click.modes, m_settings.RealControls, kept);
        } else {
            co_await m_system.typeText(click.text, click.modes, m_settings.RealControls, kept);
        }
    }
    // Delivered means gone out: events the injector holds back until a spare key is ready still belong
    // to this click (a text's caller is answered after them, a hidden keyboard lets go of its keys after
    // them).
    while (m_events.injector().isHoldingBack())
        co_await m_queue.pauseUntilWoken(kHeldBackLookAgainMs);
    if (m_handlers.keyDelivered)
        m_handlers.keyDelivered(key);
}

void KeyDelivery::SetHandlers(Handlers handlers)
{
    m_handlers = std::move(handlers);
}

void KeyDelivery::SetWait(std::function<void(int milliseconds, std::function<void()> then)> wait)
{
    m_wait = std::move(wait);
}

void KeyDelivery::SetRealControls(bool value)
{
    m_settings.RealControls = value;
}

void KeyDelivery::SetPostMessageDelay(int milliseconds)
{
    m_settings.PostMessageDelay = milliseconds;
}

bool KeyDelivery::AutoActivate() const
{
    return m_settings.AutoActivate;
}

void KeyDelivery::SetAutoActivate(bool value)
{
    m_settings.AutoActivate = value;
    if (m_handlers.autoActivateChanged)
        m_handlers.autoActivateChanged(value);
}

std::uint8_t KeyDelivery::SimulateKind() const
{
    return m_settings.SimulateKind;
}

void KeyDelivery::SetSimulateKind(std::uint8_t kind)
{
    m_settings.SimulateKind = kind;
}

bool KeyDelivery::RepeatedSimulation() const
{
    return m_settings.RepeatedSimulation;
}

void KeyDelivery::SetRepeatedSimulation(bool value)
{
    m_settings.RepeatedSimulation = value;
}

bool KeyDelivery::StupidEdit() const
{
    return m_settings.StupidEdit;
}

void KeyDelivery::SetStupidEdit(bool value)
{
    m_settings.StupidEdit = value;
}

WindowHandle KeyDelivery::CurrentWindowHandle() const
{
    return m_currentWindow;
}

void KeyDelivery::SetCurrentWindowHandle(WindowHandle window)
{
    m_currentWindow = window;
}

WindowHandle KeyDelivery::CurrentFocusHandle() const
{
    return m_currentFocus;
}

void KeyDelivery::SetCurrentFocusHandle(WindowHandle focus)
{
    m_currentFocus = focus;
}

void KeyDelivery::MirrorTargetText()
{
    if (!m_settings.AutoActivate || m_settings.StupidEdit || isBusy())
        return;
    m_textMirror.fill(m_currentFocus);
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

void KeyDelivery::ReleaseAllModifiers()
{
    // Clicks and texts still waiting (for a spare key, for a program to read) are not typed any more:
    // said, not lost without a word.
    if (const int dropped = m_queue.drop(); dropped > 0)
        qCWarning(lcKeyboard).noquote()
            << QStringLiteral("%1 Klick(s) oder Text(e) wurden nicht mehr getippt: die Tastatur wurde beendet, bevor "
                              "sie gesendet waren.")
                   .arg(dropped);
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
