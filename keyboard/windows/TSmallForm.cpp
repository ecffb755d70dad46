#include "keyboard/windows/TSmallForm.h"

#include "keyboard/windows/NoFocusWindow.h"
#include "layout/TKwSpeedButton.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

TSmallForm::TSmallForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("smallWindow"));
    setWindowTitle(tr("Tastatur"));
    setWindowRole(QStringLiteral("frmSmall"));
    // Like the keyboard window: on top of everything, and a click never takes the focus from the program
    // being typed into.
    NoFocusWindow::prepare(*this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(149, 123);

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new TKwSpeedButton(this);
        b->setObjectName(QLatin1String(name));
        b->setFlat(true);
        b->setCaption(caption);
        return b;
    };
    m_up = button("upSpeedButton", QStringLiteral("\u25B2"));
    m_centre = button("keyboardSpeedButton", QStringLiteral("\u25A1"));
    m_down = button("downSpeedButton", QStringLiteral("\u25BC"));
    m_left = button("leftSpeedButton", QStringLiteral("\u25C0"));
    m_right = button("rightSpeedButton", QStringLiteral("\u25B6"));

    connect(m_centre, &TKwSpeedButton::clicked, this, &TSmallForm::backClicked);
    connect(m_centre, &TKwSpeedButton::mouseReleased, this, [this](Qt::MouseButton b) {
        if (b == Qt::RightButton)
            emit endRequested();
    });
    connect(m_up, &TKwSpeedButton::clicked, this, &TSmallForm::SpeedButton1Click);
    connect(m_down, &TKwSpeedButton::clicked, this, &TSmallForm::SpeedButton3Click);
    connect(m_left, &TKwSpeedButton::clicked, this, &TSmallForm::SpeedButton4Click);
    connect(m_right, &TKwSpeedButton::clicked, this, &TSmallForm::SpeedButton5Click);
    ArrangeButtons();
}

QRect TSmallForm::screen() const
{
    if (screenRect)
        return screenRect();
    const QScreen* s = QWidget::screen() ? QWidget::screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

void TSmallForm::ArrangeButtons()
{
    const int cw = width();
    const int ch = height();
    const int w = cw / 3;
    const int m = cw - 2 * w;
    const int h = ch / 3;
    m_left->setGeometry(0, 0, w, ch);
    m_right->setGeometry(cw - w, 0, w, ch);
    m_up->setGeometry(w, 0, m, h);
    m_down->setGeometry(w, ch - h, m, h);
    m_centre->setGeometry(w, h, m, ch - 2 * h);
    for (TKwSpeedButton* b : {m_left, m_right, m_up, m_down, m_centre})
        FitCaption(*b);
}

void TSmallForm::FitCaption(TKwSpeedButton& button) const
{
    // The window's own font where there is room; smaller where a third is too flat for it (the window
    // is 32 pixels high by default), so that an arrow stays inside its button instead of running into
    // the centre button's square or being cut off at the window's edge. The button centres the
    // caption's whole line, so the line is what must fit.
    QFont fitted = font();
    const QSize room = button.size() - QSize(2 * CaptionMargin, 2 * CaptionMargin);
    for (int pixels = QFontInfo(fitted).pixelSize(); pixels > 1; --pixels) {
        fitted.setPixelSize(pixels);
        const QFontMetrics metrics(fitted);
        if (metrics.height() <= room.height() && metrics.horizontalAdvance(button.caption()) <= room.width())
            break;
    }
    button.setFont(fitted);
}

void TSmallForm::SpeedButton1Click()
{
    move(x(), screen().top());
}

void TSmallForm::SpeedButton3Click()
{
    const QRect s = screen();
    move(x(), s.top() + s.height() - height() - 1);
}

void TSmallForm::SpeedButton4Click()
{
    move(screen().left(), y());
}

void TSmallForm::SpeedButton5Click()
{
    const QRect s = screen();
    move(s.left() + s.width() - width() - 1, y());
}

void TSmallForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ArrangeButtons();
}

void TSmallForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeButtons();
}
