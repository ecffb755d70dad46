#include "layout/TStartPictureForm.h"
#include "ui_TStartPictureForm.h"

#include "layout/FormResources.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

void ReadStartPictureFormDescription(TMainResourceForm& form)
{
    Ui::TStartPictureForm().setupUi(&form);
    // Window kind and flags are no designable properties; they belong to this form's description.
    // A splash window: no frame, above the other windows, and never the one with the keyboard focus.
    // It lies over the middle of the program starting behind it, so it lets every click through to the
    // window beneath: a user who clicks a key under it gets that key, and the splash goes at that click.
    // The window manager keeps out of it: a frame of its own around the window would catch those clicks.
    form.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                        | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput
                        | Qt::X11BypassWindowManagerHint);
    form.setAttribute(Qt::WA_ShowWithoutActivating);
}

TStartPictureForm::TStartPictureForm(QWidget* owner)
    : TMainResourceForm(owner)
{}

void TStartPictureForm::showEvent(QShowEvent* event)
{
    // Clicks pass through the window (see its flags), so a click anywhere in the program while the
    // picture shows counts as the click that hides it.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    TMainResourceForm::showEvent(event);
}

void TStartPictureForm::hideEvent(QHideEvent* event)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    TMainResourceForm::hideEvent(event);
}

TStartPictureForm::~TStartPictureForm() = default;

void TStartPictureForm::Loaded()
{
    m_image = findChild<QLabel*>(QStringLiteral("Image"));
    if (m_image)
        m_image->installEventFilter(this);
    else
        qCWarning(lcForms) << "form TStartPictureForm has no component Image";
}

bool TStartPictureForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && isVisible() && watched != m_image && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() != this) {
        // Hidden from the event loop: the click goes on to the widget it was meant for.
        QMetaObject::invokeMethod(this, &TStartPictureForm::ImageClick, Qt::QueuedConnection);
        return false;
    }
    if (watched == m_image && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_image->rect().contains(mouse->position().toPoint()))
            ImageClick();
    }
    return TMainResourceForm::eventFilter(watched, event);
}

void TStartPictureForm::ImageClick()
{
    hide();
}
