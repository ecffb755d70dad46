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
    if (const std::optional<X11Keyboard::CharacterKeycode> key = m_keyboard->keyForCharacter(character)) {
        const PlatformResult down = postKey(target, key->keycode, key->modifierMask, true);
        if (!down.ok())
            return down;
        return postKey(target, key->keycode, key->modifierMask, false);
    }
    // On the spare key prepareCharacter() made ready; one that is not ready would reach the receiver as
    // the key it was before.
    const X11SpareKeys::SpareKey spare = m_keyboard->spareKeyFor(character, target);
    if (!spare.isReady())
        return PlatformResult::failed(
            QStringLiteral("no spare key ready for U+%1").arg(static_cast<quint32>(character), 4, 16));
    // The event carries the modifiers of the character's level and the group of its place itself.
    constexpr unsigned kGroupBits = 0x6000;
    const unsigned state =
        (m_keyboard->modifierMaskForShiftState(X11Keyboard::shiftStateOfLevel(spare.level)) & ~kGroupBits)
        | (static_cast<unsigned>(spare.group) << 13 & kGroupBits);
    PlatformResult posted = postKey(target, spare.keycode, state, true);
    if (posted.ok())
        posted = postKey(target, spare.keycode, state, false);
    // Posting synced the connection: the server has the events.
    m_keyboard->spareKeyTyped(spare, target);
    return posted;
}

int KeyMessageSenderX11::prepareCharacter(WindowHandle target, char32_t character)
{
    std::lock_guard lock(m_keyboard->session().mutex());
    return m_keyboard->prepareCharacter(character, target);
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
