#include "keyboard/windows/SmallMode.h"

#include "keyboard/KeyboardLog.h"
#include "keyboard/KeyboardOptions.h"
#include "keyboard/placement/FitOnScreen.h"
#include "keyboard/windows/TSmallForm.h"
#include "keyboard/windows/TSmallestForm.h"

#include <QGuiApplication>
#include <QScreen>

SmallMode::SmallMode(QWidget& keyboardWindow)
    : m_keyboard(keyboardWindow)
    , m_small(std::make_unique<TSmallForm>())
    , m_smallest_form(std::make_unique<TSmallestForm>())
    , m_caption(tr("Tastatur"))
{
    // The small form asks this object for its screen, so a screenRect set here applies to that
    // form too.
    m_small->screenRect = [this] {
        return screen();
    };
    // These starting bounds are not corrected; ApplyOptions places both forms again with
    // correction.
    m_small->setGeometry(m_smallBounds);
    m_smallest_form->setGeometry(m_smallestBounds);
    connect(m_small.get(), &TSmallForm::backClicked, this, &SmallMode::NormalMode);
    connect(m_smallest_form.get(), &TSmallestForm::backClicked, this, &SmallMode::NormalMode);
    connect(m_small.get(), &TSmallForm::endRequested, this, &SmallMode::endRequested);
    connect(m_smallest_form.get(), &TSmallestForm::endRequested, this, &SmallMode::endRequested);
}

SmallMode::~SmallMode() = default;

QRect SmallMode::screen() const
{
    if (screenRect)
        return screenRect();
    const QScreen* s = QGuiApplication::primaryScreen();
    // With no screen at all, a fixed 1024×768 area is used.
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect SmallMode::CorrectedBounds(const QRect& wanted, const QRect& screen)
{
    QRect r = wanted;
    // A side below the minimum gets the default size's side rather than the minimum: a width of 10
    // becomes the default width.
    if (r.width() < MinimumSize)
        r.setWidth(DefaultSize.width());
    if (r.height() < MinimumSize)
        r.setHeight(DefaultSize.height());
    return FitOnScreen(r, screen, QSize(MinimumSize, MinimumSize), nullptr);
}

QRect SmallMode::corrected(const QRect& wanted, bool smallest)
{
    const QRect bounds = CorrectedBounds(wanted, screen());
    // Bounds that needed no change are returned without a log entry.
    if (bounds == wanted)
        return bounds;
    const QString text = QStringLiteral("%1 %2×%3 bei %4/%5 wäre nicht ganz zu sehen oder zu klein; es wird %6×%7 "
                                        "bei %8/%9.")
                             .arg(smallest ? QStringLiteral("Kleinstes Fenster") : QStringLiteral("Kleines Fenster"))
                             .arg(wanted.width())
                             .arg(wanted.height())
                             .arg(wanted.x())
                             .arg(wanted.y())
                             .arg(bounds.width())
                             .arg(bounds.height())
                             .arg(bounds.x())
                             .arg(bounds.y());
    // std::exchange stores the new text and returns the old one, so the same correction is logged
    // only once in a row; both forms share this record.
    if (text != std::exchange(m_lastCorrection, text))
        qCWarning(lcKeyboard).noquote() << text;
    return bounds;
}

void SmallMode::SetWindowBounds(bool smallest, const QRect& bounds)
{
    QWidget& window = smallest ? static_cast<QWidget&>(*m_smallest_form) : static_cast<QWidget&>(*m_small);
    window.setGeometry(corrected(bounds, smallest));
}

QString SmallMode::SmallestModeCaption() const
{
    return m_smallest_form->Caption();
}

void SmallMode::SetSmallestModeCaption(const QString& caption)
{
    m_smallest_form->SetCaption(caption);
}

QWidget& SmallMode::Metrics::Window() const
{
    // m_smallest here is the Metrics object's own flag, not the mode chosen in the options.
    if (m_smallest)
        return m_mode.SmallestForm();
    return m_mode.SmallForm();
}

void SmallMode::Metrics::PlaceClientBounds(const QRect& client)
{
    m_mode.SetWindowBounds(m_smallest, client);
}

void SmallMode::ApplyOptions(const KeyboardOptions& o)
{
    m_smallest = o.Smallest;
    // The raw option values are kept; each placement corrects them again against the current
    // screen.
    m_smallBounds = QRect(o.SmallFormLeft, o.SmallFormTop, o.SmallFormClientWidth, o.SmallFormClientHeight);
    m_smallestBounds =
        QRect(o.SmallestFormLeft, o.SmallestFormTop, o.SmallestFormClientWidth, o.SmallestFormClientHeight);
    m_caption = o.SmallestFormCaption;
    m_small->setGeometry(corrected(m_smallBounds, false));
    m_smallest_form->setGeometry(corrected(m_smallestBounds, true));
    m_smallest_form->SetCaption(m_caption);
}

void SmallMode::show(bool smallest, const QRect& bounds, const QString& caption)
{
    // The keyboard is hidden first, so that InSmallMode and InSmallestMode turn true once the form
    // is shown.
    m_keyboard.hide();
    QWidget& window = smallest ? static_cast<QWidget&>(*m_smallest_form) : static_cast<QWidget&>(*m_small);
    // Caption first: it is also the smallest window's title, which must be right when it is mapped.
    m_smallest_form->SetCaption(caption);
    window.setGeometry(corrected(bounds, smallest));
    window.show();
    window.raise();
}

void SmallMode::EnterSmallMode()
{
    show(m_smallest, m_smallest ? m_smallestBounds : m_smallBounds, m_caption);
}

void SmallMode::EnterSmallModeAt(bool smallest, int left, int top, int width, int height)
{
    // The stored mode and bounds stay unchanged; only this one showing uses the given bounds.
    show(smallest, QRect(left, top, width, height), m_caption);
}

void SmallMode::EnterSmallModeWithCaption(
    const QString& caption, bool smallest, int left, int top, int width, int height)
{
    show(smallest, QRect(left, top, width, height), caption);
}

void SmallMode::NormalMode()
{
    // Both forms are hidden whichever was shown; hiding one that is already hidden changes
    // nothing.
    m_keyboard.show();
    m_small->hide();
    m_smallest_form->hide();
}

bool SmallMode::InSmallMode() const
{
    // True only while the keyboard is hidden, so a form left visible next to the keyboard does not
    // count.
    return !m_keyboard.isVisible() && m_small->isVisible();
}

bool SmallMode::InSmallestMode() const
{
    return !m_keyboard.isVisible() && m_smallest_form->isVisible();
}

void SmallMode::SmallMoveUp()
{
    // The small-mode moves are passed to the small form's own button handlers; the smallest form
    // has none here.
    m_small->SpeedButton1Click();
}

void SmallMode::SmallMoveDown()
{
    m_small->SpeedButton3Click();
}

void SmallMode::SmallMoveLeft()
{
    m_small->SpeedButton4Click();
}

void SmallMode::SmallMoveRight()
{
    m_small->SpeedButton5Click();
}
