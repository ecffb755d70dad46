#pragma once

#include <QObject>

namespace vexedit {

// The editor's tool windows stay on top of every other window. A dialog that did not would come up under
// them (window managers keep every window that stays on top above all others, and a dialog takes the
// layer of the window it belongs to, the main window's): on a small screen its buttons would be hidden
// behind the key inspector. So every dialog of the program stays on top too, and, shown after the tool
// windows, stands above them.
//
// One way for every dialog, whoever opens it: the editor's own, Qt's colour, font and file dialogs and
// message boxes, those a dialog opens, the about box. Made once, it watches the whole application and
// gives each dialog window the hint as it is shown for the first time, before the window manager sees it.
class DialogsAboveToolWindows : public QObject
{
    Q_OBJECT

public:
    // Watches the application from now on, until parent goes; Qt's dialogs are its own widgets from now
    // on, never the desktop's.
    explicit DialogsAboveToolWindows(QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vexedit
