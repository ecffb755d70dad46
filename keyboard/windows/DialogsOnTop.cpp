#include "keyboard/windows/DialogsOnTop.h"

#include "common/FramedPlacement.h"
#include "keyboard/KeyboardLog.h"
#include "platform/WindowSystem.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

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
    m_handBack.setInterval(kHandBackIntervalMs);
    connect(&m_handBack, &QTimer::timeout, this, &DialogsOnTop::handBack);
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
        else if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow() && !m_shown.isEmpty())
            m_appearing.append(widget);
        break;
    case QEvent::Hide:
        if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
            closed(*dialog);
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
            // Another window of ours that came up while dialogs are open ("erster Start" follows the
            // keyboard shortly after the start) is mapped on top of its layer: the dialogs go above it
            // again, in the order they were opened.
            if (m_appearing.removeIf([window](const QPointer<QWidget>& w) {
                    return !w || w->windowHandle() == window;
                })
                > 0) {
                for (const QPointer<QDialog>& dialog : std::as_const(m_shown)) {
                    if (dialog && dialog->isVisible())
                        dialog->raise();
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
    // The program that has the focus before the dialog is mapped (the window manager may give the dialog
    // the focus on its own as it maps it).
    if (takesFocus(dialog)) {
        if (const WindowHandle active = m_windows.foregroundWindow(); isOtherProgram(active))
            m_returnTo = active;
    }
    m_opening.removeIf([](const QPointer<QDialog>& d) {
        return !d;
    });
    if (!m_opening.contains(&dialog))
        m_opening.append(&dialog);
}

bool DialogsOnTop::takesFocus(const QDialog& dialog)
{
    return !dialog.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

bool DialogsOnTop::isOtherProgram(WindowHandle window)
{
    // The window manager may still name a window of ours that Qt has destroyed.
    return window != 0 && m_windows.isWindow(window)
           && m_windows.windowInfo(window).processId != QCoreApplication::applicationPid();
}

void DialogsOnTop::bringToFront(QDialog& dialog)
{
    m_shown.removeAll(&dialog);
    m_shown.append(&dialog);
    // The native window's id: Qt makes a new one when the stay-on-top hint changes, and the widget may
    // still name the old one.
    const WId id = dialog.windowHandle() ? dialog.windowHandle()->winId() : dialog.winId();
    dialog.raise();
    if (!takesFocus(dialog))
        return;
    const PlatformResult result = m_windows.activateWindow(static_cast<WindowHandle>(id));
    if (!result.ok())
        qCInfo(lcKeyboard).noquote() << "dialog" << dialog.windowTitle() << "not activated:" << result.message;
}

bool DialogsOnTop::focusDialogShown(const QDialog* except)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* other = qobject_cast<QDialog*>(w);
        if (other && other != except && other->isVisible() && takesFocus(*other))
            return true;
    }
    return false;
}

void DialogsOnTop::closed(QDialog& dialog)
{
    m_opening.removeAll(&dialog);
    m_shown.removeIf([&dialog](const QPointer<QDialog>& d) {
        return !d || d == &dialog;
    });
    if (!takesFocus(dialog) || m_returnTo == 0 || focusDialogShown(&dialog))
        return;
    m_closedDialog = dialog.windowHandle() ? static_cast<WindowHandle>(dialog.windowHandle()->winId()) : 0;
    m_handBackLooks = 0;
    m_handBack.start();
}

void DialogsOnTop::handBack()
{
    // The window manager hands the dialog's focus on when it lets go of the dialog, to a window of its
    // choosing; an activation that reached it before would be overtaken by that choice (openbox, which
    // learns of a focus change only from the focus events that follow it, still took the dialog for
    // focused). So the focus goes back once the manager has let go.
    if (m_windows.isManaged(m_closedDialog) && ++m_handBackLooks < kHandBackLooks)
        return;
    m_handBack.stop();
    // Not while another dialog has taken the focus, nor from a program the user went to meanwhile. The
    // active window the manager names may still be the dialog (openbox leaves it named when it hands the
    // focus to a window that refuses it).
    if (focusDialogShown(nullptr) || isOtherProgram(m_windows.foregroundWindow()) || !m_windows.isWindow(m_returnTo))
        return;
    const PlatformResult result = m_windows.activateWindow(m_returnTo);
    if (!result.ok())
        qCInfo(lcKeyboard).noquote() << "focus not given back:" << result.message;
}
