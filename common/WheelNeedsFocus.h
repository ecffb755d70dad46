#pragma once

#include <QObject>

class QWidget;

// The mouse wheel changes a spin box or a combo box only while the control has the keyboard focus (the
// user clicked it or tabbed to it): turned over any other one, on its way down a page, the wheel scrolls
// the page the control lies on (the nearest scroll area around it) and changes nothing. Qt's own
// controls take every wheel that passes over them, and with it give themselves the focus.
class WheelNeedsFocus : public QObject
{
    Q_OBJECT

public:
    // Guards every spin box and combo box that root holds now; the guard is a child of root.
    static void guardControlsOf(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelNeedsFocus(QObject* parent);
};
