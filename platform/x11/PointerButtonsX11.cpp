#include "platform/x11/PointerButtonsX11.h"

#include "platform/PlatformLog.h"
#include "platform/x11/X11Session.h"

#include <X11/Xlib.h>

#include <array>

namespace {

// Enough for any pointer; the server says how many of them count.
constexpr int MaxButtons = 256;

} // namespace

PointerButtonsX11::PointerButtonsX11(std::shared_ptr<X11Session> session)
    : m_session(std::move(session))
{}

PointerButtons::Outcome PointerButtonsX11::setSwapped(bool swapped)
{
    std::lock_guard lock(m_session->mutex());
    Display* display = m_session->display();
    std::array<unsigned char, MaxButtons> map{};
    const int count = XGetPointerMapping(display, map.data(), MaxButtons);
    if (count < 3) {
        qCWarning(lcPlatform) << "the pointer has" << count << "buttons; nothing to swap";
        return Outcome::Failed;
    }
    // Buttons 1 and 3 may already map to other buttons (a left-handed set-up made elsewhere): swapped
    // always means 3 on the first and 1 on the third.
    map[0] = swapped ? 3 : 1;
    map[2] = swapped ? 1 : 3;
    const int status = XSetPointerMapping(display, map.data(), count);
    XSync(display, False);
    if (status == MappingBusy)
        return Outcome::Busy;
    return status == MappingSuccess ? Outcome::Done : Outcome::Failed;
}

bool PointerButtonsX11::isSwapped() const
{
    std::lock_guard lock(m_session->mutex());
    std::array<unsigned char, MaxButtons> map{};
    const int count = XGetPointerMapping(m_session->display(), map.data(), MaxButtons);
    return count >= 3 && map[0] == 3 && map[2] == 1;
}
