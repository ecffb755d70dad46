#include "keyboard/windows/DialogsOnTop.h"

#include "common/FramedPlacement.h"
#include "keyboard/KeyboardLog.h"
#include "platform/WindowSystem.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWindow>

namespace {

// The dialog another one is opened from: the modal one the user works in, else the last one shown.
QDialog* openerOf(const QDialog& dialog)
{
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()); modal && modal != &dialog)
        return modal;
    QDialog* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* other = qobject_cast<QDialog*>(w);
        if (other && other != &dialog && other->isVisible())
            found = other;
    }
    return found;
}

} // namespace

DialogsOnTop::DialogsOnTop(WindowSystem& windows, QObject* parent)
    : QObject(parent)
    , m_windows(windows)
{
    qApp->installEventFilter(this);
}

DialogsOnTop::~DialogsOnTop()
{
    qApp->removeEventFilter(this);
}

bool DialogsOnTop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // A dialog's own show event comes before its window is mapped: what the window manager reads at
        // the map is set here.
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
            opening(*dialog);
        break;
    case QEvent::Expose:
        // Mapped and framed: only now does the window exist for the window manager (and for another
        // connection to the server).
        if (auto* window = qobject_cast<QWindow*>(watched); window && window->isExposed()) {
            for (auto it = m_opening.begin(); it != m_opening.end(); ++it) {
                if (*it && (*it)->windowHandle() == window) {
                    const QPointer<QDialog> dialog = *it;
                    m_opening.erase(it);
                    bringToFront(*dialog);
                    break;
                }
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DialogsOnTop::centre(QDialog& dialog, const QMargins& frame)
{
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect outer(QPoint(), dialog.size().grownBy(frame));
    outer.moveCenter(screen->geometry().center());
    // The inside's place, worked out here from the frame: a widget's move would work out the outer
    // corner from the frame Qt knew at its last move (none for a window shown again, which the window
    // manager has let go of), and take the window for being there already.
    dialog.setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), dialog.size()));
}

void DialogsOnTop::opening(QDialog& dialog)
{
    QWindow* window = dialog.windowHandle();
    if (!window)
        return;
    // The keyboard's windows stay on top of the others; a dialog in the normal layer would open below
    // them. Set on its QWindow (the widget's flags would make the widget anew): Qt makes the native
    // window anew for it as well, before it is mapped.
    if (!window->flags().testFlag(Qt::WindowStaysOnTopHint))
        window->setFlag(Qt::WindowStaysOnTopHint, true);
    if (QDialog* opener = openerOf(dialog); opener && !window->transientParent() && opener->windowHandle())
        window->setTransientParent(opener->windowHandle());
    // The first time the frame is not known yet: centred again once the window manager has framed it.
    auto* placement = dialog.findChild<FramedPlacement*>(QString(), Qt::FindDirectChildrenOnly);
    if (!placement) {
        placement = new FramedPlacement(
            dialog,
            [&dialog](const QMargins& frame) {
                centre(dialog, frame);
            },
            &dialog);
    }
    placement->Place();
    m_opening.removeIf([](const QPointer<QDialog>& d) {
        return !d;
    });
    if (!m_opening.contains(&dialog))
        m_opening.append(&dialog);
}

void DialogsOnTop::bringToFront(QDialog& dialog)
{
    dialog.raise();
    // The native window's id: Qt makes a new one when the stay-on-top hint changes, and the widget may
    // still name the old one.
    const WId id = dialog.windowHandle() ? dialog.windowHandle()->winId() : dialog.winId();
    const PlatformResult result = m_windows.activateWindow(static_cast<WindowHandle>(id));
    if (!result.ok())
        qCInfo(lcKeyboard).noquote() << "dialog" << dialog.windowTitle() << "not activated:" << result.message;
}
