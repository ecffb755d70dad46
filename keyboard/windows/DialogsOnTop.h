#pragma once

#include "platform/WindowHandle.h"

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QDialog;
class QWidget;
class WindowSystem;

// Every dialog of the keyboard program opens above every other window of the keyboard, centred on the
// screen: the action window, the built-in-layouts window, the about box, the plug-in list, and the file
// dialogs and message boxes they open, whoever opens them (plug-in code included). The keyboard, its
// small windows and "erster Start" stay on top of the desktop; a dialog below one of them is out of
// sight, and a modal one then makes the keyboard look frozen. A dialog gets the focus unless it was made
// a window that never takes it (NoFocusWindow: the action window and the built-in-layouts window).
//
// Watches the whole application for dialogs being shown: such a dialog stays on top too, is transient
// for the dialog it was opened from (the window manager keeps it above that one), is centred with its
// frame (FramedPlacement: again once the window manager has framed it, and when it changes the frame),
// and once mapped it is raised (again when another window of ours comes up meanwhile, as "erster Start"
// does shortly after the start) and, when it takes the focus, activated as a pager would (a request from
// the program itself may be refused while another program holds the focus, which is where a dialog
// opened over the automation interface starts).
//
// When the last dialog that took the focus closes, the focus goes back to the program that had it
// before, unless the user has gone on to another program meanwhile. Left to the window manager it would
// go to whatever window the manager picks: under openbox the action window, under fluxbox a window of
// ours that refuses it, so that the keys went nowhere (the input focus on the root window).
class DialogsOnTop : public QObject
{
    Q_OBJECT

public:
    // windows must outlive this object.
    explicit DialogsOnTop(WindowSystem& windows, QObject* parent = nullptr);
    ~DialogsOnTop() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void opening(QDialog& dialog);
    static void centre(QDialog& dialog, const QMargins& frame);
    void bringToFront(QDialog& dialog);
    void closed(QDialog& dialog);
    void handBack();
    bool isOtherProgram(WindowHandle window);
    static bool takesFocus(const QDialog& dialog);
    // Whether a dialog that takes the focus is shown, other than except.
    static bool focusDialogShown(const QDialog* except);

    WindowSystem& m_windows;
    // Shown, not yet mapped.
    QList<QPointer<QDialog>> m_opening;
    // Mapped and not closed yet, in the order they were brought to the front.
    QList<QPointer<QDialog>> m_shown;
    // Other windows of ours shown while dialogs are open, not yet mapped.
    QList<QPointer<QWidget>> m_appearing;
    // The other program's window that was active when a dialog last took the focus; 0 when none.
    WindowHandle m_returnTo = 0;
    // Looks at a dialog that took the focus after it closed, until the window manager has let go of it
    // (at most kHandBackLooks times), then gives the focus back.
    QTimer m_handBack;
    WindowHandle m_closedDialog = 0;
    int m_handBackLooks = 0;
    static constexpr int kHandBackIntervalMs = 50;
    static constexpr int kHandBackLooks = 40;
};
