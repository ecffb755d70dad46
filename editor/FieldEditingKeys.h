#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace vexedit {

// While a text or number field has the keyboard focus, a key that is the shortcut of one of the window's
// commands and also edits text goes to the field: Home and then Ctrl+Del deletes the next word of the
// caption, not the key being edited, and Insert adds no key while the user types. Everywhere else, and
// in a field for the function keys (F1 to F12: open, save, the dialogs, trying the layout) and for Alt
// combinations (menus), the commands keep their shortcuts.
//
// Qt first asks the focus widget whether it takes a key that is a shortcut (ShortcutOverride). A line
// edit takes some of its keys (Ctrl+A, Delete, Home) and leaves others to the shortcut (Ctrl+Del,
// Ctrl+Backspace, Insert, which it ignores). Installed on the application, this filter answers for
// every field, in the tool windows and dialogs too: the key is the field's whenever it is the shortcut
// of one of the window's actions.
class FieldEditingKeys : public QObject
{
    Q_OBJECT

public:
    // window: its actions' shortcuts give way in fields; it owns the filter.
    explicit FieldEditingKeys(QWidget& window);
    ~FieldEditingKeys() override;

    // A field the user types text or a number into: a line edit, a spin box, an editable combo box.
    static bool isTextField(const QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The key is the shortcut of one of the window's actions, and a field may use it.
    bool isCommandKeyForField(const QKeyEvent& event) const;

    QWidget& m_window;
};

} // namespace vexedit
