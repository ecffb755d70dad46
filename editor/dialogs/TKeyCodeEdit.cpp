/*
 * Records keys pressed in a read-only line edit as Windows virtual-key codes: event steers every
 * key press past shortcut and focus handling into a keyPressEvent that drops it, and
 * keyReleaseEvent writes the code that VirtualKeyOf finds, from the X keysym table first and then
 * from virtualKeyOfQtKey.
 */
#include "editor/dialogs/TKeyCodeEdit.h"

#include "platform/VirtualKeyTable.h"
#include "platform/VirtualKeys.h"

#include <QKeyEvent>

namespace vexedit {

namespace {

std::uint8_t virtualKeyOfQtKey(int key)
{
    // Qt's codes for A to Z and 0 to 9 are their ASCII values, which the virtual-key codes share.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<std::uint8_t>(key);
    // F1 to F24 are consecutive from 112: Key_F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<std::uint8_t>(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace:
        return VirtualKey::BackSpace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VirtualKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VirtualKey::Return;
    case Qt::Key_Shift:
        return VirtualKey::Shift;
    case Qt::Key_Control:
        return VirtualKey::Control;
    case Qt::Key_Alt:
        return VirtualKey::Alt;
    case Qt::Key_AltGr:
        return VirtualKey::RightAlt;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return VirtualKey::CapsLock;
    case Qt::Key_Escape:
        return VirtualKey::Escape;
    case Qt::Key_Space:
        return VirtualKey::Space;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Print:
        return 44;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Meta:
        return VirtualKey::LeftWin;
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_NumLock:
        return 144;
    case Qt::Key_ScrollLock:
        return 145;
    default:
        return 0;
    }
}

} // namespace

TKeyCodeEdit::TKeyCodeEdit(Mode mode, QWidget* parent)
    : QLineEdit(parent)
    , m_mode(mode)
{
    // Nothing can be typed: the text changes only through keyReleaseEvent.
    setReadOnly(true);
}

std::uint8_t TKeyCodeEdit::VirtualKeyOf(const QKeyEvent& event)
{
    std::uint8_t vk = 0;
    // A native key of 0 means the platform gave none, and a table answer of 0 falls back to Qt's
    // key.
    if (const quint32 keysym = event.nativeVirtualKey())
        vk = VirtualKeyTable::virtualKeyForKeysym(keysym);
    if (!vk)
        vk = virtualKeyOfQtKey(event.key());
    // A key event names the modifier, not its side: both Shift keys are 16, both Control keys 17, both
    // Alt keys (AltGr too) 18.
    if (vk >= VirtualKey::LeftShift && vk <= VirtualKey::RightAlt)
        vk = static_cast<std::uint8_t>(VirtualKey::Shift + (vk - VirtualKey::LeftShift) / 2);
    return vk;
}

QString TKeyCodeEdit::KeyCodeToHex(std::uint8_t code)
{
    // Code 10 gives "a", padded to "0a", then "0A"; 255 gives "FF".
    return QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

bool TKeyCodeEdit::event(QEvent* event)
{
    // Tab and Escape would otherwise move the focus or close the dialog before the edit sees them.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // Sent straight to keyPressEvent, the key skips QLineEdit::event, which would take Tab and
        // Backtab for moving the focus.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QLineEdit::event(event);
}

void TKeyCodeEdit::keyPressEvent(QKeyEvent* event)
{
    // Accepted and dropped: the code is written on release.
    event->accept();
}

void TKeyCodeEdit::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    // A held key sends repeated press and release pairs; only the final release is recorded.
    if (event->isAutoRepeat())
        return;
    const std::uint8_t code = VirtualKeyOf(*event);
    if (m_mode == Mode::ReplaceDecimal)
        setText(QString::number(code));
    else
        setText(text() + KeyCodeToHex(code));
}

} // namespace vexedit
