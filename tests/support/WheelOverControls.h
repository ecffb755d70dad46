#pragma once

// The mouse wheel over the spin boxes and combo boxes of a page or dialog: turned over a control without
// the focus it changes nothing (and scrolls the page, where the page scrolls); once the control has the
// focus, it changes the control. checkWheelNeedsFocus runs both over every such control of a window.

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace wheel {

// One notch of the wheel over the middle of the control, as the window system delivers it; down turns
// it towards the user (the page scrolls down, a value goes down).
inline void turn(QWidget* control, bool down)
{
    const QPointF local = QRectF(control->rect()).center();
    const QPoint delta(0, down ? -120 : 120);
    QWheelEvent event(
        local, control->mapToGlobal(local), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &event);
}

inline QString valueOf(const QWidget* control)
{
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text();
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return QString::number(box->currentIndex()) + u' ' + box->currentText();
    return QString();
}

// Shows the pages of the tab widgets (stacked widgets) the control lies on, so that it can take the focus.
inline void reveal(QWidget* control)
{
    for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            stack->setCurrentWidget(w);
    }
}

inline QAbstractScrollArea* scrollAreaAround(QWidget* control)
{
    for (QWidget* w = control->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
            return area;
    }
    return nullptr;
}

// Every spin box and combo box of a window.
inline QList<QWidget*> spinAndComboBoxes(QWidget* window)
{
    QList<QWidget*> controls;
    for (QAbstractSpinBox* spin : window->findChildren<QAbstractSpinBox*>())
        controls << spin;
    for (QComboBox* box : window->findChildren<QComboBox*>())
        controls << box;
    return controls;
}

// The wheel over each enabled spin box and combo box of the shown, active window; gives the names of
// those checked (a disabled control takes no wheel at all). document tells what the controls work on
// (the layout and its options written as text): the wheel without the focus must leave it as it was.
inline QStringList checkWheelNeedsFocus(QWidget* window, const std::function<QString()>& document)
{
    QStringList checked;
    for (QWidget* control : spinAndComboBoxes(window)) {
        const QString name = control->objectName();
        reveal(control);
        if (!control->isEnabled())
            continue;
        [&] {
            QVERIFY2(control->isVisible(), qPrintable(name));
            // Something else has the focus, as when the pointer passes over the control on its way.
            control->clearFocus();
            QVERIFY2(!control->hasFocus(), qPrintable(name));
            const QString before = valueOf(control);
            const QString documentBefore = document();
            QAbstractScrollArea* area = scrollAreaAround(control);
            if (area)
                area->verticalScrollBar()->setValue(0);
            for (bool down : {true, false, true}) {
                turn(control, down);
                QCOMPARE(valueOf(control), before);
                QCOMPARE(document(), documentBefore);
                QVERIFY2(!control->hasFocus(), qPrintable(name + QStringLiteral(": the wheel gave it the focus")));
            }
            if (area && area->verticalScrollBar()->maximum() > 0)
                QVERIFY2(area->verticalScrollBar()->value() > 0,
                         qPrintable(name + QStringLiteral(": the page did not scroll")));

            // Clicked or tabbed into: now the wheel is meant for it.
            control->setFocus(Qt::TabFocusReason);
            QVERIFY2(control->hasFocus(), qPrintable(name));
            turn(control, true);
            if (valueOf(control) == before)
                turn(control, false); // at its lowest already: the other way
            QVERIFY2(valueOf(control) != before, qPrintable(name + QStringLiteral(": the wheel did not change it")));
            checked << name;
        }();
        if (QTest::currentTestFailed())
            break;
    }
    return checked;
}

} // namespace wheel
