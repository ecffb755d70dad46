#include "layout/TStartPictureForm.h"
#include "ui_TStartPictureForm.h"

#include "layout/FormResources.h"

#include <QLabel>
#include <QMouseEvent>

void ReadStartPictureFormDescription(TMainResourceForm& form)
{
    Ui::TStartPictureForm().setupUi(&form);
    // Window kind and flags are no designable properties; they belong to this form's description.
    // A splash window: no frame, above the other windows, and never the one with the keyboard focus.
    form.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                        | Qt::WindowDoesNotAcceptFocus);
    form.setAttribute(Qt::WA_ShowWithoutActivating);
}

TStartPictureForm::TStartPictureForm(QWidget* owner)
    : TMainResourceForm(owner)
{}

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
