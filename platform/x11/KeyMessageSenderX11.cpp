#include "platform/x11/KeyMessageSenderX11.h"

#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11Session.h"

#include <X11/Xlib.h>

KeyMessageSenderX11::KeyMessageSenderX11(std::shared_ptr<X11Keyboard> keyboard)
    : m_keyboard(std::move(keyboard))
{}

KeyMessageSenderX11::~KeyMessageSenderX11() = default;

PlatformResult KeyMessageSenderX11::postKeyDown(WindowHandle target, std::uint8_t vk, std::uint8_t shiftState)
{
    std::lock_guard lock(m_keyboard->session().mutex());
    m_keyboard->update();
    const std::uint32_t keycode = m_keyboard->keycodeForVirtualKey(vk);
    if (keycode == 0)
        return PlatformResult::failed(QStringLiteral("no key for virtual key %1").arg(vk));
    return postKey(target, keycode, m_keyboard->modifierMaskForShiftState(shiftState), true);
}

PlatformResult KeyMessageSenderX11::postKeyUp(WindowHandle target, std::uint8_t vk, std::uint8_t shiftState)
{
    std::lock_guard lock(m_keyboard->session().mutex());
    m_keyboard->update();
    const std::uint32_t keycode = m_keyboard->keycodeForVirtualKey(vk);
    if (keycode == 0)
        return PlatformResult::failed(QStringLiteral("no key for virtual key %1").arg(vk));
    return postKey(target, keycode, m_keyboard->modifierMaskForShiftState(shiftState), false);
}

PlatformResult KeyMessageSenderX11::postCharacter(WindowHandle target, char32_t character, std::uint8_t)
{
    std::lock_guard lock(m_keyboard->session().mutex());
    m_keyboard->update();
    std::uint32_t keycode = 0;
    unsigned state = 0;
    if (const std::optional<X11Keyboard::CharacterKeycode> key = m_keyboard->keyForCharacter(character)) {
        keycode = key->keycode;
        state = key->modifierMask;
    } else {
        keycode = m_keyboard->spareKeyFor(character);
        state = m_keyboard->modifierMaskForShiftState(0);
    }
    if (keycode == 0)
        return PlatformResult::failed(QStringLiteral("no key for U+%1").arg(static_cast<quint32>(character), 4, 16));
    const PlatformResult down = postKey(target, keycode, state, true);
    if (!down.ok())
        return down;
    return postKey(target, keycode, state, false);
}

int KeyMessageSenderX11::prepareCharacter(char32_t character)
{
    std::lock_guard lock(m_keyboard->session().mutex());
    m_keyboard->update();
    if (m_keyboard->keyForCharacter(character))
        return 0;
    const std::uint32_t keycode = m_keyboard->spareKeyFor(character);
    return keycode == 0 ? 0 : m_keyboard->spareSettleRemaining(keycode);
}

PlatformResult KeyMessageSenderX11::postKey(WindowHandle target, std::uint32_t keycode, unsigned state, bool press)
{
    if (target == 0)
        return PlatformResult::failed(QStringLiteral("no target window"));
    X11Session& session = m_keyboard->session();
    Display* display = session.display();
    XEvent event{};
    XKeyEvent& key = event.xkey;
    key.type = press ? KeyPress : KeyRelease;
    key.display = display;
    key.window = target;
    key.root = session.rootWindow();
    key.subwindow = None;
    key.time = CurrentTime;
    key.x = key.y = key.x_root = key.y_root = 1;
    key.state = state;
    key.keycode = keycode;
    key.same_screen = True;
    Status status = 0;
    const int error = session.trapErrors([&] {
        status = XSendEvent(display, target, True, press ? KeyPressMask : KeyReleaseMask, &event);
    });
    if (error != 0 || status == 0)
        return PlatformResult::failed(QStringLiteral("cannot send to window 0x%1").arg(target, 0, 16));
    return PlatformResult::success();
}
