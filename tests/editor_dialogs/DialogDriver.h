#pragma once

// Drives the editor's modal dialogs from a test: runs code once the dialog's own event loop runs, and
// answers message boxes the dialog raises.

#include "layout/TKwSpeedButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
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

// Whether a shown widget under root shows all of itself: it lies inside each of its ancestors up to
// root, and no other shown widget of the same parent covers part of it.
inline bool wholeInView(QWidget* widget, QWidget* root)
{
    for (QWidget* w = widget; w && w != root; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (!parent || !parent->rect().contains(w->geometry()))
            return false;
        for (QObject* child : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            if (sibling && sibling != w && sibling->isVisibleTo(root) && !sibling->isWindow()
                && sibling->geometry().intersects(w->geometry()))
                return false;
        }
    }
    return true;
}

// The texts of the shown labels and buttons under root that are cut off: narrower or lower than their
// text needs, or partly out of view. Word-wrapped labels count as cut off when they are lower than
// their text needs.
inline QStringList clippedTexts(QWidget* root)
{
    QStringList clipped;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->text().isEmpty())
            continue;
        const QSize need = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->sizeHint();
        if (label->width() < need.width() || label->height() < need.height() || !wholeInView(label, root))
            clipped << label->text();
    }
    for (TKwSpeedButton* button : root->findChildren<TKwSpeedButton*>()) {
        if (!button->isVisibleTo(root) || button->caption().isEmpty())
            continue;
        const QString caption = QString(button->caption()).remove(QLatin1Char('&'));
        if (button->width() < button->fontMetrics().horizontalAdvance(caption)
            || button->height() < button->fontMetrics().height() || !wholeInView(button, root))
            clipped << caption;
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(root) || button->text().isEmpty())
            continue;
        const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
        if (button->width() < textWidth || button->height() < button->fontMetrics().height()
            || !wholeInView(button, root))
            clipped << button->text();
    }
    return clipped;
}

} // namespace DialogDriver
