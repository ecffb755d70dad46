#include "editor/FieldEditingKeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace vexedit {

FieldEditingKeys::FieldEditingKeys(QWidget& window)
    : QObject(&window)
    , m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

FieldEditingKeys::~FieldEditingKeys()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool FieldEditingKeys::isTextField(const QObject* object)
{
    // A spin box and an editable combo box hold the focus for the line edit inside them.
    if (qobject_cast<const QLineEdit*>(object) || qobject_cast<const QAbstractSpinBox*>(object))
        return true;
    const auto* box = qobject_cast<const QComboBox*>(object);
    return box && box->isEditable();
}

bool FieldEditingKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !isTextField(watched)
        || !isCommandKeyForField(*static_cast<QKeyEvent*>(event)))
        return QObject::eventFilter(watched, event);
    // Accepted, the key goes to the field as a key press and starts no command.
    event->accept();
    return true;
}

bool FieldEditingKeys::isCommandKeyForField(const QKeyEvent& event) const
{
    const Qt::Key key = Qt::Key(event.key());
    // The keypad's Insert and Delete are the same keys to a shortcut.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if ((key >= Qt::Key_F1 && key <= Qt::Key_F35) || (modifiers & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QKeySequence pressed(QKeyCombination(modifiers, key));
    for (const QAction* action : m_window.actions()) {
        for (const QKeySequence& shortcut : action->shortcuts()) {
            if (shortcut == pressed)
                return true;
        }
    }
    return false;
}

} // namespace vexedit
