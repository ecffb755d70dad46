/*
 * Drives the splash window: the constructor builds the form and wires the timer's tick to Close,
 * Loaded pushes the stored picture into the form, and Show and Close raise the owner's handlers
 * around showing and hiding. The form may be missing, so each path checks it, and after each
 * handler the code checks that the component still exists before going on.
 */
#include "layout/TStartPicture.h"

#include "layout/FormResources.h"
#include "layout/TStartPictureForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <limits>

TStartPicture::TStartPicture(QObject* owner)
    : QObject(owner)
    , m_timer(new QTimer(this))
    , m_picture(std::make_unique<TBitmap>())
{
    connect(m_timer, &QTimer::timeout, this, &TStartPicture::Close);
    // A missing form description is logged, not passed on, and m_form stays empty.
    try {
        CreateResourceForm(m_form, nullptr, true);
    } catch (const EOrvexError& e) {
        qCWarning(lcForms).noquote() << "splash window not available:" << QString::fromUtf8(e.what());
    }
}

TStartPicture::~TStartPicture()
{
    m_timer->stop();
}

void TStartPicture::SetPicture(const TBitmap& picture)
{
    // The form is not updated here; it takes the new picture only at the next Loaded.
    m_picture = picture.Clone();
}

void TStartPicture::Loaded()
{
    if (!m_form)
        return;
    if (QLabel* image = m_form->Image())
        image->setPixmap(m_picture->Empty() ? QPixmap() : QPixmap::fromImage(m_picture->Image()));
    m_form->setFixedSize(m_picture->Width(), m_picture->Height());
}

void TStartPicture::Show()
{
    DoShow();
}

void TStartPicture::DoShow()
{
    // The interval is a Cardinal; a timer counts in int milliseconds, so longer times are cut to the
    // longest one it can wait. An interval of 0 never ticks, as a timer switched on with no interval.
    const auto interval = std::min<std::uint32_t>(TimerInterval, std::numeric_limits<int>::max());
    // For example, 5000 stays 5000, while 3000000000 exceeds the int range and becomes 2147483647.
    m_timer->setInterval(static_cast<int>(interval));
    if (interval > 0)
        m_timer->start();
    // A handler may delete this object; the QPointer then turns null, and nothing of it is touched
    // afterwards.
    const QPointer<TStartPicture> alive(this);
    if (OnShow)
        OnShow(this);
    if (!alive || !m_form)
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area(QPoint(), m_form->size());
        // Centring a rectangle of the form's size on the screen's centre gives the top left to
        // move the form to.
        area.moveCenter(screen->geometry().center());
        m_form->move(area.topLeft());
    }
    m_form->show();
    m_form->raise();
}

void TStartPicture::Close()
{
    // Stopped first, so that a direct Close() also ends the timer and a later tick cannot close
    // again.
    m_timer->stop();
    if (!m_form)
        return;
    const QPointer<TStartPicture> alive(this);
    if (OnClose)
        OnClose(this);
    if (!alive || !m_form)
        return;
    m_form->hide();
    if (OnAfterClose)
        OnAfterClose(this);
}
