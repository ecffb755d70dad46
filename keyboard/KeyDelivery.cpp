#include "keyboard/KeyDelivery.h"

#include "keyboard/LetterModelKeyboard.h"
#include "keyboard/TextMirror.h"
#include "layout/TLetterModel.h"
#include "persistence/TStringParser.h"
#include "persistence/UniCodeTools.h"
#include "persistence/Windows1252.h"
#include "platform/ControlText.h"
#include "platform/KeyInjector.h"
#include "platform/KeyMap.h"
#include "platform/KeyMessageSender.h"
#include "platform/ShiftState.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowSystem.h"
#include "plugins/PlugInHookPoints.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kNoKey = ShiftState::NoKey;
// The flag byte the hooks get with a sequence that releases a modifier toggle.
constexpr std::uint8_t kReleasingFlag = 2;

bool isKeypadDigit(std::uint8_t vk)
{
    return vk >= VirtualKey::Numpad0 && vk <= VirtualKey::Numpad0 + 9;
}

// The Windows-1252 byte of a character, when the code page has one.
bool ansiByte(char32_t character, unsigned char& byte)
{
    return character <= 0xFFFF && unicodeToWindows1252(static_cast<char16_t>(character), byte);
}

// A Unicode key's text: the characters its notation stands for; a value that is no valid notation is
// typed as it is written.
QString unicodeKeyText(const AnsiString& value)
{
    QString decoded;
    if (TryUnicodeNotationToWideString(value, decoded))
        return decoded;
    return ansiToUnicode(value);
}

// The items of a multiple-Unicode key: its value cut at ';', each item in Unicode notation standing for
// its character (an item that is no valid notation is typed as written). A character outside the
// basic plane, written as two items (one per surrogate), is one item here.
std::vector<QString> multipleUnicodeItems(const AnsiString& value)
{
    std::vector<QString> items;
    TStringParser parser;
    parser.SetText(value);
    AnsiString token;
    while (parser.NextToken(token)) {
        QString decoded;
        if (!TryUnicodeNotationToWideString(token, decoded))
            decoded = ansiToUnicode(token);
        if (decoded.size() == 1 && decoded.at(0).isLowSurrogate() && !items.empty() && items.back().size() == 1
            && items.back().at(0).isHighSurrogate())
            items.back().append(decoded);
        else
            items.push_back(decoded);
    }
    return items;
}

} // namespace

KeyDelivery::KeyDelivery(std::function<ModifierModes()> currentModes,
                         TextMirror& mirror,
                         KeyInjector& injector,
                         KeyMessageSender& messages,
                         ControlText& controlText,
                         WindowSystem& windows,
                         PlugInHookPoints& hooks)
    : m_currentModes(std::move(currentModes))
    , m_mirror(mirror)
    , m_injector(injector)
    , m_messages(messages)
    , m_controlText(controlText)
    , m_windows(windows)
    , m_hooks(hooks)
{
    m_waitTimer.setSingleShot(true);
    QObject::connect(&m_waitTimer, &QTimer::timeout, &m_waitTimer, [this] {
        if (std::function<void()> done = std::exchange(m_waitDone, nullptr))
            done();
    });
    wait = [this](int milliseconds, std::function<void()> then) {
        m_waitDone = std::move(then);
        m_waitTimer.start(std::max(0, milliseconds));
    };
}

KeyDelivery::~KeyDelivery()
{
    // The suspended delivery goes first: its frames refer to the click.
    m_task.reset();
}

// --- the queue ------------------------------------------------------------------------------------

bool KeyDelivery::isBusy() const
{
    return m_current.has_value() || !m_queue.empty();
}

ModifierModes KeyDelivery::modes() const
{
    if (m_current)
        return m_current->modes;
    return m_currentModes ? m_currentModes() : ModifierModes{};
}

void KeyDelivery::enqueue(TLetterModel* key, bool controlButton, bool systemOnly)
{
    Click click;
    if (key)
        click.key = CopyKeyForDelivery(*key);
    click.controlButton = controlButton;
    click.systemOnly = systemOnly;
    click.modes = m_currentModes ? m_currentModes() : ModifierModes{};
    click.text = m_mirror.text();
    click.selectionStart = m_mirror.selectionStart();
    click.selectionEnd = m_mirror.selectionEnd();
    m_queue.push_back(std::move(click));
    pump();
}

void KeyDelivery::pump()
{
    // A click queued from inside a delivery (a hook, an internal action) waits for its turn here.
    if (m_pumping || m_resuming)
        return;
    m_pumping = true;
    bool wasBusy = m_current.has_value();
    for (;;) {
        if (m_dropped) {
            m_dropped = false;
            m_task.reset();
            m_current.reset();
        }
        if (m_task.isValid()) {
            if (!m_task.done())
                break;
            m_task.reset();
            m_current.reset();
        }
        if (m_queue.empty()) {
            if (wasBusy && onIdle)
                onIdle();
            break;
        }
        wasBusy = true;
        m_current = std::move(m_queue.front());
        m_queue.pop_front();
        m_task = deliver(*m_current);
        m_resuming = true;
        m_task.start();
        m_resuming = false;
    }
    m_pumping = false;
}

bool KeyDelivery::suspendFor(int milliseconds, std::coroutine_handle<> waiting)
{
    if (m_dropped)
        return true; // stays suspended until pump() destroys it
    const std::uint64_t generation = m_generation;
    m_inWait = true;
    m_waitEndedAtOnce = false;
    wait(milliseconds, [this, waiting, generation] {
        if (generation != m_generation)
            return;
        if (m_inWait) {
            m_waitEndedAtOnce = true;
            return;
        }
        m_resuming = true;
        waiting.resume();
        m_resuming = false;
        pump();
    });
    m_inWait = false;
    return !m_waitEndedAtOnce;
}

void KeyDelivery::dropQueue()
{
    ++m_generation;
    m_queue.clear();
    m_waitTimer.stop();
    m_waitDone = nullptr;
    // A delivery that drops the queue from inside (a hook that closes the keyboard) cannot destroy
    // itself: it stops at its next wait, or ends, and is destroyed once it has returned.
    if (m_resuming) {
        m_dropped = true;
        return;
    }
    m_task.reset();
    m_current.reset();
}

void KeyDelivery::SendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo)
{
    m_injector.sendKeyEvent(m_hooks.FilterVirtualKey(vk), scan, flags, extraInfo);
}

void KeyDelivery::modifierEvent(std::uint8_t vk, bool down)
{
    // Modifiers and keypad digits carry the scan code the keymap gives them; every other key none.
    const std::uint8_t scan = VirtualKey::isModifier(vk) || isKeypadDigit(vk)
                                  ? static_cast<std::uint8_t>(currentKeyMap().mapVirtualKey(vk, 0))
                                  : 0;
    SendKeyEvent(vk, scan, down ? KeyEventFlag::KeyDown : KeyEventFlag::KeyUp, 0);
}

void KeyDelivery::keyDown(std::uint8_t vk)
{
    modifierEvent(vk, true);
}

void KeyDelivery::keyUp(std::uint8_t vk)
{
    modifierEvent(vk, false);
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

void KeyDelivery::PressModifiers(std::uint8_t state)
{
    if (state & ShiftState::Shift)
        keyDown(VirtualKey::Shift);
    if (state == ShiftState::AltGr) {
        keyDown(VirtualKey::RightAlt);
        return;
    }
    if (state & ShiftState::RightAlt)
        keyDown(VirtualKey::RightAlt);
    if (state & ShiftState::Alt) {
        keyDown(VirtualKey::LeftAlt);
        m_leftAltPressed = true;
    }
    if (state & ShiftState::Control)
        keyDown(VirtualKey::Control);
}

void KeyDelivery::ReleaseModifiers()
{
    keyUp(VirtualKey::Shift);
    keyUp(VirtualKey::RightAlt);
    keyUp(VirtualKey::Control);
    if (m_leftAltPressed) {
        keyUp(VirtualKey::LeftAlt);
        m_leftAltPressed = false;
    }
}

void KeyDelivery::AdjustModifiers(std::uint8_t need)
{
    const ModifierModes m = modes();
    const bool s = m.Shift, al = m.AltL, ar = m.AltR, c = m.Control;
    if (need & ShiftState::Shift) {
        if (!s)
            keyDown(VirtualKey::Shift);
    } else if (s) {
        keyUp(VirtualKey::Shift);
    }
    if (need == ShiftState::AltGr) {
        if (!ar)
            keyDown(VirtualKey::RightAlt);
        return;
    }
    if (ar) {
        keyUp(VirtualKey::RightAlt);
        return;
    }
    if (need & ShiftState::RightAlt)
        keyDown(VirtualKey::RightAlt);
    if (need & ShiftState::Alt) {
        if (!al)
            keyDown(VirtualKey::LeftAlt);
    } else if (al) {
        keyUp(VirtualKey::LeftAlt);
    }
    if (need & ShiftState::Control) {
        if (!c)
            keyDown(VirtualKey::Control);
    } else if (c) {
        keyUp(VirtualKey::Control);
    }
}

void KeyDelivery::RestoreModifiers(std::uint8_t need)
{
    const ModifierModes m = modes();
    const bool s = m.Shift, al = m.AltL, ar = m.AltR, c = m.Control;
    if (need & ShiftState::Shift) {
        if (!s)
            keyUp(VirtualKey::Shift);
    } else if (s) {
        keyDown(VirtualKey::Shift);
    }
    if (need == ShiftState::AltGr) {
        if (!ar)
            keyUp(VirtualKey::RightAlt);
        return;
    }
    if (ar)
        keyDown(VirtualKey::RightAlt);
    if (need & ShiftState::RightAlt) {
        if (!ar)
            keyUp(VirtualKey::RightAlt);
    } else if (ar) {
        keyDown(VirtualKey::RightAlt);
    }
    if (need & ShiftState::Alt) {
        if (!al)
            keyUp(VirtualKey::LeftAlt);
    } else if (al) {
        keyDown(VirtualKey::LeftAlt);
    }
    if (need & ShiftState::Control) {
        if (!c)
            keyUp(VirtualKey::Control);
    } else if (c) {
        keyDown(VirtualKey::Control);
    }
}

bool KeyDelivery::ScanChar(unsigned char ansiChar, std::uint8_t& vk, std::uint8_t& shiftState) const
{
    const auto scan = static_cast<std::uint16_t>(currentKeyMap().vkKeyScan(ansiChar));
    vk = static_cast<std::uint8_t>(scan & 0xFF);
    shiftState = static_cast<std::uint8_t>(scan >> 8);
    return vk != 0 && vk != kNoKey && shiftState != kNoKey;
}

bool KeyDelivery::GetLetterVirtualKey(const TLetterModel& key, std::uint8_t& vk, std::uint8_t& shiftState) const
{
    vk = 0;
    shiftState = 0;
    switch (key.LetterType) {
    case ltSimpleKey: {
        const AnsiString value = ValueForModifiers(key, modes());
        // An empty value types nothing (rather than a NUL character).
        if (value.empty())
            return false;
        ScanChar(static_cast<unsigned char>(value[0]), vk, shiftState);
        return vk != 0;
    }
    case ltTab:
        vk = VirtualKey::Tab;
        return true;
    case ltEnter:
        vk = VirtualKey::Return;
        return true;
    case ltSpace:
        vk = VirtualKey::Space;
        return true;
    case ltBackSpace:
        vk = VirtualKey::BackSpace;
        return true;
    case ltESC:
        vk = VirtualKey::Escape;
        return true;
    default:
        return false;
    }
}

bool KeyDelivery::byRealControls() const
{
    // With the panel's AltL or Control on, the real keys held for them stay as they are and the
    // character goes out with them.
    const ModifierModes m = modes();
    return !m.AltL && !m.Control;
}

DeliveryTask KeyDelivery::typeMapped(std::uint8_t vk, std::uint8_t shiftState, bool unicodeWait)
{
    if (Settings.RealControls) {
        if (byRealControls())
            AdjustModifiers(shiftState);
    } else {
        PressModifiers(shiftState);
    }
    keyDown(vk);
    if (unicodeWait)
        co_await pause(20);
    if (Settings.RealControls) {
        if (byRealControls())
            RestoreModifiers(shiftState);
    } else {
        ReleaseModifiers();
    }
}

DeliveryTask KeyDelivery::typeUnmapped(char32_t character)
{
    // The spare key is mapped first and typed once the clients have loaded its mapping, so that the
    // modifiers change only around the keystroke itself.
    const int settle = m_injector.prepareCharacter(character);
    if (settle > 0)
        co_await pause(settle);
    if (Settings.RealControls)
        AdjustModifiers(ShiftState::Plain);
    else
        PressModifiers(ShiftState::Plain);
    m_injector.typeCharacter(character);
    if (Settings.RealControls)
        RestoreModifiers(ShiftState::Plain);
    else
        ReleaseModifiers();
}

DeliveryTask KeyDelivery::typeCharacter(char32_t character, bool unicodeWait)
{
    unsigned char byte = 0;
    std::uint8_t vk = 0, state = 0;
    if (ansiByte(character, byte) && ScanChar(byte, vk, state))
        co_await typeMapped(vk, state, unicodeWait);
    else
        co_await typeUnmapped(character);
}

DeliveryTask KeyDelivery::postCharacter(WindowHandle target, char32_t character, std::uint8_t shiftState)
{
    if (shiftState == kNoKey) {
        const int settle = m_messages.prepareCharacter(character);
        if (settle > 0)
            co_await pause(settle);
    }
    m_messages.postCharacter(target, character, shiftState);
}

void KeyDelivery::sendKeyCodes(const std::vector<std::uint8_t>& codes)
{
    // A modifier among the codes (Control of Control+C, the Windows key) goes down with the sequence
    // and up after it, in reverse order, unless it was held already: nothing else would release it.
    const std::vector<std::uint8_t> held = m_injector.heldKeys();
    std::vector<std::uint8_t> pressed;
    for (std::uint8_t code : codes) {
        keyDown(code);
        if (VirtualKey::isModifier(code) && std::find(held.begin(), held.end(), code) == held.end()
            && std::find(pressed.begin(), pressed.end(), code) == pressed.end())
            pressed.push_back(code);
    }
    for (auto it = pressed.rbegin(); it != pressed.rend(); ++it)
        keyUp(*it);
}

void KeyDelivery::setModifiersToModes()
{
    const ModifierModes m = modes();
    modifierEvent(VirtualKey::Shift, m.Shift);
    modifierEvent(VirtualKey::LeftAlt, m.AltL);
    m_leftAltPressed = m.AltL;
    modifierEvent(VirtualKey::RightAlt, m.AltR);
    modifierEvent(VirtualKey::Control, m.Control);
}

void KeyDelivery::SystemSimulateLetter(TLetterModel& key)
{
    enqueue(&key, false, true);
}

DeliveryTask KeyDelivery::systemSimulate(TLetterModel& key)
{
    const ModifierModes m = modes();
    switch (key.LetterType) {
    case ltSimpleKey: {
        const AnsiString value = ValueForModifiers(key, m);
        if (value.empty())
            co_return;
        const QString text = m_hooks.FilterLetterText(&key, QString(QChar(windows1252ToUnicode(value[0]))));
        const QList<uint> characters = text.toUcs4();
        if (characters.isEmpty()) {
            // A plug-in emptied the text: nothing is typed, but the key's event sequence still counts.
            m_hooks.NotifyBeforeKeyEvents(&key, 0, 0);
            m_hooks.NotifyAfterKeyEvents(&key, 0, 0);
            co_return;
        }
        const char32_t character = characters.first();
        unsigned char byte = 0;
        std::uint8_t vk = 0, state = 0;
        if (ansiByte(character, byte) && ScanChar(byte, vk, state)) {
            m_hooks.NotifyBeforeKeyEvents(&key, vk, 0);
            co_await typeMapped(vk, state, false);
            m_hooks.NotifyAfterKeyEvents(&key, vk, 0);
        } else {
            m_hooks.NotifyBeforeKeyEvents(&key, 0, 0);
            co_await typeUnmapped(character);
            m_hooks.NotifyAfterKeyEvents(&key, 0, 0);
        }
        co_return;
    }
    case ltMultipleSimpleKeys: {
        const AnsiString value = ValueForModifiers(key, m);
        m_hooks.NotifyBeforeKeyEvents(&key, 0, 0);
        for (char c : value)
            co_await typeCharacter(windows1252ToUnicode(static_cast<unsigned char>(c)), false);
        m_hooks.NotifyAfterKeyEvents(&key, 0, 0);
        co_return;
    }
    case ltUniCodeKey: {
        const QString text = m_hooks.FilterLetterText(&key, unicodeKeyText(ValueForModifiers(key, m)));
        m_hooks.NotifyBeforeKeyEvents(&key, 0, 0);
        for (uint character : text.toUcs4())
            co_await typeCharacter(character, true);
        m_hooks.NotifyAfterKeyEvents(&key, 0, 0);
        m_hooks.NotifyAfterTextKey(&key);
        co_return;
    }
    case ltMultipleUniCodeKeys: {
        for (const QString& item : multipleUnicodeItems(ValueForModifiers(key, m))) {
            m_hooks.NotifyBeforeKeyEvents(&key, 0, 0);
            const QString text = m_hooks.FilterLetterText(&key, item);
            for (uint character : text.toUcs4())
                co_await typeCharacter(character, true);
            m_hooks.NotifyAfterKeyEvents(&key, 0, 0);
            m_hooks.NotifyAfterTextKey(&key);
        }
        co_return;
    }
    case ltShift:
        if (!Settings.RealControls)
            co_return;
        if (m.Shift) {
            m_hooks.NotifyBeforeKeyEvents(&key, VirtualKey::Shift, 0);
            keyDown(VirtualKey::Shift);
            m_hooks.NotifyAfterKeyEvents(&key, VirtualKey::Shift, 0);
        } else {
            m_hooks.NotifyBeforeKeyEvents(&key, VirtualKey::Shift, kReleasingFlag);
            keyUp(VirtualKey::LeftShift);
            keyUp(VirtualKey::RightShift);
            keyUp(VirtualKey::Shift);
            m_hooks.NotifyAfterKeyEvents(&key, VirtualKey::Shift, kReleasingFlag);
        }
        co_return;
    case ltAltL:
    case ltAltR:
    case ltControl: {
        if (!Settings.RealControls)
            co_return;
        const std::uint8_t vk = key.LetterType == ltAltL   ? VirtualKey::LeftAlt
                                : key.LetterType == ltAltR ? VirtualKey::RightAlt
                                                           : VirtualKey::Control;
        const bool on = key.LetterType == ltAltL ? m.AltL : key.LetterType == ltAltR ? m.AltR : m.Control;
        const std::uint8_t flag = on ? 0 : kReleasingFlag;
        m_hooks.NotifyBeforeKeyEvents(&key, vk, flag);
        modifierEvent(vk, on);
        m_hooks.NotifyAfterKeyEvents(&key, vk, flag);
        co_return;
    }
    case ltTab:
    case ltEnter:
    case ltSpace:
    case ltBackSpace:
    case ltESC: {
        std::uint8_t vk = 0, state = 0;
        GetLetterVirtualKey(key, vk, state);
        m_hooks.NotifyBeforeKeyEvents(&key, vk, 0);
        keyDown(vk);
        m_hooks.NotifyAfterKeyEvents(&key, vk, 0);
        co_return;
    }
    case ltKeyCodeOnly: {
        const std::uint8_t vk = key.VirtualKeyCode();
        m_hooks.NotifyBeforeKeyEvents(&key, vk, 0);
        if (!Settings.RealControls)
            setModifiersToModes();
        sendKeyCodes({vk});
        if (!Settings.RealControls)
            ReleaseModifiers();
        m_hooks.NotifyAfterKeyEvents(&key, vk, 0);
        co_return;
    }
    case ltMultipleKeyCodes: {
        m_hooks.NotifyBeforeKeyEvents(&key, 0, 0);
        if (!Settings.RealControls)
            setModifiersToModes();
        std::vector<std::uint8_t> codes;
        for (int i = 0; i < KeyCodeCount(key); ++i)
            codes.push_back(KeyCodeAt(key, i));
        sendKeyCodes(codes);
        if (!Settings.RealControls)
            ReleaseModifiers();
        m_hooks.NotifyAfterKeyEvents(&key, 0, 0);
        co_return;
    }
    default:
        co_return;
    }
}

void KeyDelivery::MirrorTargetText()
{
    if (!Settings.AutoActivate || Settings.StupidEdit || isBusy())
        return;
    ControlTextContent content;
    if (CurrentFocusHandle != 0)
        content = m_controlText.readText(CurrentFocusHandle);
    m_mirror.setText(content.text);
    const int start = content.selectionStart;
    m_mirror.setSelection(start, content.selectionEnd > start ? content.selectionEnd : start);
}

DeliveryTask KeyDelivery::activateTarget(TLetterModel* key)
{
    m_hooks.NotifyBeforeFocusChange(key);
    // The window manager activates asynchronously: keys sent before it did would go elsewhere. A window
    // that is gone, or a request that failed, is not waited for.
    if (m_windows.isWindow(CurrentWindowHandle) && m_windows.activateWindow(CurrentWindowHandle).ok()) {
        for (int i = 0; i < 30 && m_windows.foregroundWindow() != CurrentWindowHandle; ++i)
            co_await pause(10);
    }
    m_hooks.NotifyAfterFocusChange(key);
}

DeliveryTask KeyDelivery::deliverRepeated(const Click& click)
{
    const QString& text = click.text;
    const WindowHandle target = CurrentFocusHandle;
    if (Settings.SimulateKind == VKBSK_SETTEXT) {
        m_controlText.setText(target, text);
        co_return;
    }
    m_controlText.setText(target, QString());
    for (uint character : text.toUcs4()) {
        std::uint8_t vk = 0, state = kNoKey;
        unsigned char byte = 0;
        if (ansiByte(character, byte))
            ScanChar(byte, vk, state);
        if (Settings.SimulateKind == VKBSK_CHAR) {
            co_await postCharacter(target, character, state);
            continue;
        }
        if (state == kNoKey)
            continue;
        PressModifiers(state);
        if (Settings.SimulateKind != VKBSK_KEYUP)
            m_messages.postKeyDown(target, vk, state);
        if (Settings.SimulateKind != VKBSK_KEYDOWN)
            m_messages.postKeyUp(target, vk, state);
        ReleaseModifiers();
    }
    if (Settings.SimulateKind == VKBSK_KEYDOWN) {
        co_await pause(Settings.PostMessageDelay);
        m_controlText.setSelection(target, click.selectionStart, click.selectionEnd);
    }
}

DeliveryTask KeyDelivery::deliverMessages(const Click& click)
{
    const WindowHandle target = CurrentFocusHandle;
    if (Settings.SimulateKind == VKBSK_SETTEXT) {
        m_controlText.setText(target, click.text);
        co_return;
    }
    TLetterModel* key = click.key.get();
    std::uint8_t vk = 0, state = 0;
    if (!key || !GetLetterVirtualKey(*key, vk, state))
        co_return;
    if (Settings.SimulateKind == VKBSK_CHAR) {
        char32_t character = vk;
        if (key->LetterType == ltSimpleKey)
            character = windows1252ToUnicode(static_cast<unsigned char>(ValueForModifiers(*key, modes())[0]));
        co_await postCharacter(target, character, state);
        co_return;
    }
    if (state == kNoKey)
        co_return;
    PressModifiers(state);
    if (Settings.SimulateKind != VKBSK_KEYUP)
        m_messages.postKeyDown(target, vk, state);
    if (Settings.SimulateKind != VKBSK_KEYDOWN)
        m_messages.postKeyUp(target, vk, state);
    ReleaseModifiers();
}

void KeyDelivery::SimulateLetter(TLetterModel* key, bool controlButton)
{
    enqueue(key, controlButton, false);
}

DeliveryTask KeyDelivery::deliver(const Click& click)
{
    TLetterModel* key = click.key.get();
    if (click.systemOnly) {
        if (key)
            co_await systemSimulate(*key);
        co_return;
    }
    if (Settings.AutoActivate && CurrentWindowHandle != 0)
        co_await activateTarget(key);
    if (key && key->LetterType == ltAction)
        co_return;
    if (key && key->LetterType == ltInternalAction) {
        if (onInternalAction)
            onInternalAction(key, click.controlButton);
        co_return;
    }
    if (Settings.SimulateKind <= VKBSK_SETTEXT) {
        if (Settings.RepeatedSimulation || !key)
            co_await deliverRepeated(click);
        else
            co_await deliverMessages(click);
    } else if (Settings.SimulateKind == VKBSK_SYSTEMSIMULATION && key) {
        co_await systemSimulate(*key);
    } else if (Settings.SimulateKind == VKBSK_SYSTEMSIMULATION) {
        // A text without a key (the automation interface's Simulate) is typed as a Unicode key types
        // its characters.
        for (uint character : click.text.toUcs4())
            co_await typeCharacter(character, true);
    }
    if (onKeyDelivered)
        onKeyDelivered(key);
}

void KeyDelivery::ReleaseAllModifiers()
{
    dropQueue();
    // Shift, right Alt and Control, then right Shift, Shift and left Alt, as the keyboard does on close;
    // then whatever the injector still holds.
    keyUp(VirtualKey::Shift);
    keyUp(VirtualKey::RightAlt);
    keyUp(VirtualKey::Control);
    keyUp(VirtualKey::RightShift);
    keyUp(VirtualKey::Shift);
    keyUp(VirtualKey::LeftAlt);
    m_leftAltPressed = false;
    m_injector.releaseHeldKeys();
}
