#pragma once

#include <Qt>

class QWidget;

// The keyboard's windows that need no typing (the keyboard, its small windows, the character, "erster
// Start", "Aktionen", "Internes Tastaturlayout wählen") are shown without being given the input focus
// and never get it by a click, whatever the window manager: the keys go to the program the user was
// typing into.
//
// What the window managers need, measured under Xvfb (platform/README.md, "Windows that never take the
// focus"): WM_HINTS input False, which Qt writes for Qt::WindowDoesNotAcceptFocus, is the one that all
// of them honour. fluxbox ignores _NET_WM_USER_TIME 0, and icewm does not read it where Qt writes it
// (on a window of its own named by _NET_WM_USER_TIME_WINDOW); both gave a window that accepts input the
// focus when it appeared. WM_TAKE_FOCUS stays in WM_PROTOCOLS as Qt lists it: with it the window
// manager leaves the focus to the window, which keeps it where it is, whereas without it metacity
// answers a click on a window that takes no input by giving the focus to a window of its own. The flag
// also keeps Qt from asking for the focus itself when the window is clicked.
namespace NoFocusWindow {

// Sets the top-level widget's window flags to flags plus Qt::WindowDoesNotAcceptFocus, has it shown
// without activating it and takes the widget itself out of the focus chain (its controls may still
// take Qt's focus inside the window, which moves no X input focus). Call before the window is first
// shown: the window manager reads the hints when it maps the window.
void prepare(QWidget& window, Qt::WindowFlags flags);

} // namespace NoFocusWindow
