#pragma once

// vexedit driven from outside beside a twin: the editor's main window in the test process, never put on
// the screen, given the same input. Laid out at the size of the program's window, the twin tells where
// each control of the program lies (same code, style and fonts on the same display), and holds the
// document the program should have made.
//
// The helpers wait for the program by pinging its main window, which stays shown while dialogs come and
// go: one thread handles every window of the program, in the order the events came.
#include "E2eHarness.h"
#include "VexeditSession.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QDialog;
class QWidget;

namespace vexedit {
class TKeyInspectorForm;
class TMainForm;
} // namespace vexedit

namespace e2e {

inline constexpr unsigned long XK_Return = 0xff0d;
inline constexpr unsigned long XK_Tab = 0xff09;
inline constexpr unsigned long XK_Right = 0xff53;
inline constexpr unsigned long XK_Down = 0xff54;
inline constexpr unsigned long XK_Home = 0xff50;
inline constexpr unsigned long XK_End = 0xff57;
inline constexpr unsigned long XK_F3 = 0xffc0;
inline constexpr unsigned long XK_F4 = 0xffc1;
inline constexpr unsigned long XK_Escape = 0xff1b;
inline constexpr unsigned long XK_Left = 0xff51;
inline constexpr unsigned long XK_Insert = 0xff63;
inline constexpr unsigned long XK_Delete = 0xffff;
inline constexpr unsigned long XK_BackSpace = 0xff08;
inline constexpr unsigned long XK_F7 = 0xffc4;
inline constexpr unsigned long XK_Alt_L = 0xffe9;
inline constexpr unsigned long XK_Control_L = 0xffe3;
inline constexpr unsigned long XK_Shift_L = 0xffe1;

// A key press for the program (keysym, Shift) and the same for the twin (Qt key, modifiers).
struct KeyStroke
{
    unsigned long keysym;
    Qt::Key key;
    bool shift = false;
};

inline const KeyStroke kHome{XK_Home, Qt::Key_Home};
inline const KeyStroke kSelectToEnd{XK_End, Qt::Key_End, true};
inline const KeyStroke kReturn{XK_Return, Qt::Key_Return};
inline const KeyStroke kDown{XK_Down, Qt::Key_Down};
inline const KeyStroke kTab{XK_Tab, Qt::Key_Tab};
inline const KeyStroke kBackTab{XK_Tab, Qt::Key_Tab, true};

// A mouse click on the control of the twin (its middle unless local is given) and on the same place of
// the program's window. The twin's window takes the size of the program's first, so that its layout is
// the program's. Returns once the program has handled the click.
bool clickBoth(const XConnection& x, XWindow program, XWindow window, QWidget* control, QPoint local = {});
// A key typed into the program and into the focus control of the twin's window.
bool keyBoth(const XConnection& x, XWindow program, QWidget* twinWindow, const KeyStroke& stroke);
// Text typed into the program and into the focus control of the twin's window, replacing what the
// control held (as a user does: Home, Shift+End, typing).
bool replaceBoth(const XConnection& x, XWindow program, QWidget* twinWindow, const QByteArray& text);

// The editor's window in this process, never put on the screen; dialogs and tool windows included.
void keepOffScreen(vexedit::TMainForm& form);
// The editor control of a property in the key inspector's grid; nil when the grid has no such row.
QWidget* inspectorControl(const vexedit::TKeyInspectorForm& inspector, const QString& property);
QWidget* keyButton(const vexedit::TMainForm& form, int row, int index);
// The editor's settings with its windows side by side, none over another: the inspector tall enough to
// show every row of a key, the main window tall enough to show the whole options page.
bool writeSideBySideSettings();
// The twin's window at the size of the program's, laid out.
void resizeLike(const XConnection& x, XWindow program, QWidget* twinWindow);
// Opens a modal dialog of the twin with its command and runs steps while it is open: they open the
// program's dialog and do there what they do in the twin's. A dialog still open after the steps (they
// failed) is cancelled. True when the steps ran and nothing failed.
bool runBoth(QDialog* twinDialog, QAction* twinCommand, const std::function<void()>& steps);

// Datei > Speichern unter... in the program, a bare name typed: the file lands in the working folder.
// Returns once the program is back in its main window (check QTest::currentTestFailed()).
void saveAs(VexeditSession& editor, const XConnection& x, const QByteArray& name);

} // namespace e2e
