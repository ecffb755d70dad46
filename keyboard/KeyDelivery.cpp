#include "keyboard/KeyDelivery.h"

#include "keyboard/LetterModelKeyboard.h"
#include "keyboard/PlugInHookPoints.h"
#include "layout/TLetterModel.h"
#include "layout/TLetterPanel.h"
#include "persistence/TStringParser.h"
#include "persistence/UniCodeTools.h"
#include "persistence/Windows1252.h"
#include "platform/ControlText.h"
#include "platform/KeyInjector.h"
#include "platform/KeyMap.h"
#include "platform/KeyMessageSender.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowSystem.h"

#include <QLineEdit>
#include <QThread>

#include <algorithm>

namespace {

constexpr std::uint8_t kNoKey = 255;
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

KeyDelivery::KeyDelivery(TLetterPanel& panel,
                         QLineEdit& edit,
                         KeyInjector& injector,
                         KeyMessageSender& messages,
                         ControlText& controlText,
                         WindowSystem& windows,
                         PlugInHookPoints& hooks)
    : wait([](int ms) {
        QThread::msleep(static_cast<unsigned long>(ms));
    })
    , m_panel(panel)
    , m_edit(edit)
    , m_injector(injector)
    , m_messages(messages)
    , m_controlText(controlText)
    , m_windows(windows)
    , m_hooks(hooks)
{}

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
    std::uint8_t state = m_panel.Shift() ? 1 : 0;
    if (m_panel.AltL())
        state += 6;
    if (m_panel.AltR())
        state |= 8;
    if (m_panel.Control())
        state |= 2;
    return state;
}

void KeyDelivery::PressModifiers(std::uint8_t state)
{
    if (state & 1)
        keyDown(VirtualKey::Shift);
    if (state == 6) {
        keyDown(VirtualKey::RightAlt);
        return;
    }
    if (state & 8)
        keyDown(VirtualKey::RightAlt);
    if (state & 4) {
        keyDown(VirtualKey::LeftAlt);
        m_leftAltPressed = true;
    }
    if (state & 2)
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
    const bool s = m_panel.Shift(), al = m_panel.AltL(), ar = m_panel.AltR(), c = m_panel.Control();
    if (need & 1) {
        if (!s)
            keyDown(VirtualKey::Shift);
    } else if (s) {
        keyUp(VirtualKey::Shift);
    }
    if (need == 6) {
        if (!ar)
            keyDown(VirtualKey::RightAlt);
        return;
    }
    if (ar) {
        keyUp(VirtualKey::RightAlt);
        return;
    }
    if (need & 8)
        keyDown(VirtualKey::RightAlt);
    if (need & 4) {
        if (!al)
            keyDown(VirtualKey::LeftAlt);
    } else if (al) {
        keyUp(VirtualKey::LeftAlt);
    }
    if (need & 2) {
        if (!c)
            keyDown(VirtualKey::Control);
    } else if (c) {
        keyUp(VirtualKey::Control);
    }
}

void KeyDelivery::RestoreModifiers(std::uint8_t need)
{
    const bool s = m_panel.Shift(), al = m_panel.AltL(), ar = m_panel.AltR(), c = m_panel.Control();
    if (need & 1) {
        if (!s)
            keyUp(VirtualKey::Shift);
    } else if (s) {
        keyDown(VirtualKey::Shift);
    }
    if (need == 6) {
        if (!ar)
            keyUp(VirtualKey::RightAlt);
        return;
    }
    if (ar)
        keyDown(VirtualKey::RightAlt);
    if (need & 8) {
        if (!ar)
            keyUp(VirtualKey::RightAlt);
    } else if (ar) {
        keyDown(VirtualKey::RightAlt);
    }
    if (need & 4) {
        if (!al)
            keyUp(VirtualKey::LeftAlt);
    } else if (al) {
        keyDown(VirtualKey::LeftAlt);
    }
    if (need & 2) {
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
        const AnsiString value = ValueForModifiers(key, m_panel);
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
    return !m_panel.AltL() && !m_panel.Control();
}

void KeyDelivery::typeMapped(std::uint8_t vk, std::uint8_t shiftState, bool unicodeWait)
{
    if (RealControls) {
        if (byRealControls())
            AdjustModifiers(shiftState);
    } else {
        PressModifiers(shiftState);
    }
    keyDown(vk);
    if (unicodeWait)
        wait(20);
    if (RealControls) {
        if (byRealControls())
            RestoreModifiers(shiftState);
    } else {
        ReleaseModifiers();
    }
}

void KeyDelivery::typeUnmapped(char32_t character)
{
    if (RealControls)
        AdjustModifiers(0);
    else
        PressModifiers(0);
    m_injector.typeCharacter(character);
    if (RealControls)
        RestoreModifiers(0);
    else
        ReleaseModifiers();
}

void KeyDelivery::typeCharacter(char32_t character, bool unicodeWait)
{
    unsigned char byte = 0;
    std::uint8_t vk = 0, state = 0;
    if (ansiByte(character, byte) && ScanChar(byte, vk, state))
        typeMapped(vk, state, unicodeWait);
    else
        typeUnmapped(character);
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
    modifierEvent(VirtualKey::Shift, m_panel.Shift());
    modifierEvent(VirtualKey::LeftAlt, m_panel.AltL());
    m_leftAltPressed = m_panel.AltL();
    modifierEvent(VirtualKey::RightAlt, m_panel.AltR());
    modifierEvent(VirtualKey::Control, m_panel.Control());
}

void KeyDelivery::SystemSimulateLetter(TLetterModel& key)
{
    switch (key.LetterType) {
    case ltSimpleKey: {
        const AnsiString value = ValueForModifiers(key, m_panel);
        if (value.empty())
            return;
        const QString text = m_hooks.FilterLetterText(&key, QString(QChar(windows1252ToUnicode(value[0]))));
        const QList<uint> characters = text.toUcs4();
        if (characters.isEmpty())
            return;
        const char32_t character = characters.first();
        unsigned char byte = 0;
        std::uint8_t vk = 0, state = 0;
        if (ansiByte(character, byte) && ScanChar(byte, vk, state)) {
            m_hooks.NotifyBeforeKeyEvents(&key, vk, 0);
            typeMapped(vk, state, false);
            m_hooks.NotifyAfterKeyEvents(&key, vk, 0);
        } else {
            m_hooks.NotifyBeforeKeyEvents(&key, 0, 0);
            typeUnmapped(character);
            m_hooks.NotifyAfterKeyEvents(&key, 0, 0);
        }
        return;
    }
    case ltMultipleSimpleKeys: {
        const AnsiString value = ValueForModifiers(key, m_panel);
        m_hooks.NotifyBeforeKeyEvents(&key, 0, 0);
        for (char c : value)
            typeCharacter(windows1252ToUnicode(static_cast<unsigned char>(c)), false);
        m_hooks.NotifyAfterKeyEvents(&key, 0, 0);
        return;
    }
    case ltUniCodeKey: {
        const QString text = m_hooks.FilterLetterText(&key, unicodeKeyText(ValueForModifiers(key, m_panel)));
        m_hooks.NotifyBeforeKeyEvents(&key, 0, 0);
        for (uint character : text.toUcs4())
            typeCharacter(character, true);
        m_hooks.NotifyAfterKeyEvents(&key, 0, 0);
        m_hooks.NotifyAfterTextKey(&key);
        return;
    }
    case ltMultipleUniCodeKeys: {
        for (const QString& item : multipleUnicodeItems(ValueForModifiers(key, m_panel))) {
            m_hooks.NotifyBeforeKeyEvents(&key, 0, 0);
            const QString text = m_hooks.FilterLetterText(&key, item);
            for (uint character : text.toUcs4())
                typeCharacter(character, true);
            m_hooks.NotifyAfterKeyEvents(&key, 0, 0);
            m_hooks.NotifyAfterTextKey(&key);
        }
        return;
    }
    case ltShift:
        if (!RealControls)
            return;
        if (m_panel.Shift()) {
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
        return;
    case ltAltL:
    case ltAltR:
    case ltControl: {
        if (!RealControls)
            return;
        const std::uint8_t vk = key.LetterType == ltAltL   ? VirtualKey::LeftAlt
                                : key.LetterType == ltAltR ? VirtualKey::RightAlt
                                                           : VirtualKey::Control;
        const bool on = key.LetterType == ltAltL   ? m_panel.AltL()
                        : key.LetterType == ltAltR ? m_panel.AltR()
                                                   : m_panel.Control();
        const std::uint8_t flag = on ? 0 : kReleasingFlag;
        m_hooks.NotifyBeforeKeyEvents(&key, vk, flag);
        modifierEvent(vk, on);
        m_hooks.NotifyAfterKeyEvents(&key, vk, flag);
        return;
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
        return;
    }
    case ltKeyCodeOnly: {
        const std::uint8_t vk = key.VirtualKeyCode();
        m_hooks.NotifyBeforeKeyEvents(&key, vk, 0);
        if (!RealControls)
            setModifiersToModes();
        sendKeyCodes({vk});
        if (!RealControls)
            ReleaseModifiers();
        m_hooks.NotifyAfterKeyEvents(&key, vk, 0);
        return;
    }
    case ltMultipleKeyCodes: {
        m_hooks.NotifyBeforeKeyEvents(&key, 0, 0);
        if (!RealControls)
            setModifiersToModes();
        std::vector<std::uint8_t> codes;
        for (int i = 0; i < KeyCodeCount(key); ++i)
            codes.push_back(KeyCodeAt(key, i));
        sendKeyCodes(codes);
        if (!RealControls)
            ReleaseModifiers();
        m_hooks.NotifyAfterKeyEvents(&key, 0, 0);
        return;
    }
    default:
        return;
    }
}

void KeyDelivery::MirrorTargetText()
{
    if (!AutoActivate || StupidEdit)
        return;
    ControlTextContent content;
    if (CurrentFocusHandle != 0)
        content = m_controlText.readText(CurrentFocusHandle);
    m_edit.setText(content.text);
    const int start = content.selectionStart;
    const int length = content.selectionEnd - content.selectionStart;
    if (length > 0)
        m_edit.setSelection(start, length);
    else
        m_edit.setCursorPosition(start);
}

void KeyDelivery::activateTarget(TLetterModel* key)
{
    m_hooks.NotifyBeforeFocusChange(key);
    // The window manager activates asynchronously: keys sent before it did would go elsewhere. A window
    // that is gone, or a request that failed, is not waited for.
    if (m_windows.isWindow(CurrentWindowHandle) && m_windows.activateWindow(CurrentWindowHandle).ok()) {
        for (int i = 0; i < 30 && m_windows.foregroundWindow() != CurrentWindowHandle; ++i)
            wait(10);
    }
    m_hooks.NotifyAfterFocusChange(key);
}

void KeyDelivery::deliverRepeated()
{
    const QString text = m_edit.text();
    const WindowHandle target = CurrentFocusHandle;
    if (SimulateKind == VKBSK_SETTEXT) {
        m_controlText.setText(target, text);
        return;
    }
    m_controlText.setText(target, QString());
    for (uint character : text.toUcs4()) {
        std::uint8_t vk = 0, state = kNoKey;
        unsigned char byte = 0;
        if (ansiByte(character, byte))
            ScanChar(byte, vk, state);
        if (SimulateKind == VKBSK_CHAR) {
            m_messages.postCharacter(target, character, state);
            continue;
        }
        if (state == kNoKey)
            continue;
        PressModifiers(state);
        if (SimulateKind != VKBSK_KEYUP)
            m_messages.postKeyDown(target, vk, state);
        if (SimulateKind != VKBSK_KEYDOWN)
            m_messages.postKeyUp(target, vk, state);
        ReleaseModifiers();
    }
    if (SimulateKind == VKBSK_KEYDOWN) {
        wait(PostMessageDelay);
        const int start = m_edit.hasSelectedText() ? m_edit.selectionStart() : m_edit.cursorPosition();
        m_controlText.setSelection(target, start, start + static_cast<int>(m_edit.selectedText().size()));
    }
}

void KeyDelivery::deliverMessages(TLetterModel* key)
{
    const WindowHandle target = CurrentFocusHandle;
    if (SimulateKind == VKBSK_SETTEXT) {
        m_controlText.setText(target, m_edit.text());
        return;
    }
    std::uint8_t vk = 0, state = 0;
    if (!key || !GetLetterVirtualKey(*key, vk, state))
        return;
    if (SimulateKind == VKBSK_CHAR) {
        char32_t character = vk;
        if (key->LetterType == ltSimpleKey)
            character = windows1252ToUnicode(static_cast<unsigned char>(ValueForModifiers(*key, m_panel)[0]));
        m_messages.postCharacter(target, character, state);
        return;
    }
    if (state == kNoKey)
        return;
    PressModifiers(state);
    if (SimulateKind != VKBSK_KEYUP)
        m_messages.postKeyDown(target, vk, state);
    if (SimulateKind != VKBSK_KEYDOWN)
        m_messages.postKeyUp(target, vk, state);
    ReleaseModifiers();
}

void KeyDelivery::SimulateLetter(TLetterModel* key, bool controlButton)
{
    if (AutoActivate && CurrentWindowHandle != 0)
        activateTarget(key);
    if (key && key->LetterType == ltAction)
        return;
    if (key && key->LetterType == ltInternalAction) {
        if (onInternalAction)
            onInternalAction(key, controlButton);
        return;
    }
    if (SimulateKind <= VKBSK_SETTEXT) {
        if (RepeatedSimulation || !key)
            deliverRepeated();
        else
            deliverMessages(key);
    } else if (SimulateKind == VKBSK_SYSTEMSIMULATION && key) {
        SystemSimulateLetter(*key);
    }
    if (onKeyDelivered)
        onKeyDelivered(key);
}

void KeyDelivery::ReleaseAllModifiers()
{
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
