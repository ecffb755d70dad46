#include "editor/StatusLabel.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

namespace vexedit {

StatusLabel::StatusLabel(QWidget* parent)
    : QLabel(parent)
{
    // A long text (a long file name, the notes on a layout just read) never widens the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

bool StatusLabel::IsCut() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QString StatusLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QString StatusLabel::WholeTextTip() const
{
    // Rich text: the tool tip wraps it into lines of a readable length, where plain text would make one
    // line as wide as the screen, or wider.
    return QStringLiteral("<p>%1</p>").arg(text().toHtmlEscaped());
}

void StatusLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter,
                          contentsRect(),
                          QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(),
                          isEnabled(),
                          ShownText(),
                          foregroundRole());
}

bool StatusLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        if (IsCut())
            showWholeText(static_cast<QHelpEvent*>(event)->globalPos());
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void StatusLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A tool tip goes away at every press and release of a mouse button, and the one the press took away
    // is done with only once the event loop turns: the new one comes after that.
    const QPoint globalPos = event->globalPosition().toPoint();
    QTimer::singleShot(0, this, [this, globalPos] {
        if (IsCut())
            showWholeText(globalPos);
    });
}

void StatusLabel::showWholeText(const QPoint& globalPos)
{
    QToolTip::showText(globalPos, WholeTextTip(), this, rect());
}

} // namespace vexedit
