#include "keyboard/windows/TSmallestForm.h"

#include "keyboard/windows/NoFocusWindow.h"
#include "layout/DrawnText.h"
#include "layout/TKwSpeedButton.h"

TSmallestForm::TSmallestForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("smallestWindow"));
    setWindowRole(QStringLiteral("frmSmallest"));
    // On top of everything, and a click never takes the focus from the program being typed into.
    NoFocusWindow::prepare(*this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(149, 36);

    m_button = new TKwSpeedButton(this);
    m_button->setObjectName(QStringLiteral("keyboardSpeedButton"));
    m_button->setFlat(true);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(21);
    font.setBold(true);
    m_button->setFont(font);
    connect(m_button, &TKwSpeedButton::clicked, this, &TSmallestForm::backClicked);
    connect(m_button, &TKwSpeedButton::mouseReleased, this, [this](Qt::MouseButton b) {
        if (b == Qt::RightButton)
            emit endRequested();
    });
    SetCaption(tr("Tastatur"));
    arrangeButton();
}

void TSmallestForm::SetCaption(const QString& caption)
{
    m_button->setCaption(caption);
    // The button draws its caption bounded; the title goes to the X server, which ends the program's
    // connection over a property of megabytes.
    setWindowTitle(DrawnText::bounded(caption));
}

QString TSmallestForm::Caption() const
{
    return m_button->caption();
}

void TSmallestForm::arrangeButton()
{
    m_button->setGeometry(0, 0, std::max(0, width() - 1), std::max(0, height() - 1));
}

void TSmallestForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    arrangeButton();
}

void TSmallestForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeButton();
}
