#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;
class WindowSystem;

// Every dialog of the keyboard program opens above every other window of the keyboard, centred on the
// screen, with the focus: the action window, the built-in-layouts window, the about box, the plug-in
// list, and the file dialogs and message boxes they open, whoever opens them (plug-in code included).
// The keyboard, its small windows and "erster Start" stay on top of the desktop; a dialog below one of
// them is out of sight, and a modal one then makes the keyboard look frozen.
//
// Watches the whole application for dialogs being shown: such a dialog stays on top too, is transient
// for the dialog it was opened from (the window manager keeps it above that one), is centred with its
// frame (FramedPlacement: again once the window manager has framed it, and when it changes the frame),
// and once mapped it is raised and activated as a pager would (a request from the program itself may be
// refused while another program holds the focus, which is where a dialog opened over the automation
// interface starts).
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

    WindowSystem& m_windows;
    // Shown, not yet mapped.
    QList<QPointer<QDialog>> m_opening;
};
