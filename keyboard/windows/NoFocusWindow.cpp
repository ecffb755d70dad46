#include "keyboard/windows/NoFocusWindow.h"

#include <QWidget>

namespace NoFocusWindow {

void prepare(QWidget& window, Qt::WindowFlags flags)
{
    window.setWindowFlags(flags | Qt::WindowDoesNotAcceptFocus);
    // _NET_WM_USER_TIME 0 before the map: enough for openbox, metacity and xfwm4 on its own.
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setAttribute(Qt::WA_X11DoNotAcceptFocus);
    window.setFocusPolicy(Qt::NoFocus);
}

} // namespace NoFocusWindow
