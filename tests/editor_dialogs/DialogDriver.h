#pragma once

// Drives the editor's modal dialogs from a test: runs code once the dialog's own event loop runs, and
// answers message boxes the dialog raises.

#include "layout/TKwSpeedButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace DialogDriver {

// Runs action as soon as the modal loop of a dialog started by the caller is showing it.
inline void whenShown(QDialog* dialog, std::function<void()> action)
{
    auto* timer = new QTimer(dialog);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog, timer, action] {
        if (!dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

// The next message box that opens is answered with button; its text goes to text (when given).
inline void answerNextMessageBox(QObject* context, QMessageBox::StandardButton button, QString* text = nullptr)
{
    auto* timer = new QTimer(context);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, context, [timer, button, text] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            timer->stop();
            timer->deleteLater();
            if (text)
                *text = box->text();
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->reject();
            return;
        }
    });
    timer->start();
}

// A speed button is pressed by the mouse, as a user does.
inline void click(TKwSpeedButton* button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace DialogDriver
