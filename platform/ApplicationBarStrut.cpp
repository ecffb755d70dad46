#include "platform/ApplicationBarStrut.h"

std::optional<StrutPartial> strutFor(BarEdge edge, const QRect& bounds, const QSize& desktop)
{
    const QRect desk(QPoint(0, 0), desktop);
    const QRect onDesk = bounds.intersected(desk);
    if (onDesk.isEmpty())
        return std::nullopt;
    enum
    {
        Left,
        Right,
        Top,
        Bottom,
        LeftStartY,
        LeftEndY,
        RightStartY,
        RightEndY,
        TopStartX,
        TopEndX,
        BottomStartX,
        BottomEndX
    };
    StrutPartial s{};
    switch (edge) {
    case BarEdge::Left:
        if (bounds.left() != 0)
            return std::nullopt;
        s[Left] = onDesk.right() + 1;
        s[LeftStartY] = onDesk.top();
        s[LeftEndY] = onDesk.bottom();
        break;
    case BarEdge::Right:
        if (bounds.right() != desk.right())
            return std::nullopt;
        s[Right] = desktop.width() - onDesk.left();
        s[RightStartY] = onDesk.top();
        s[RightEndY] = onDesk.bottom();
        break;
    case BarEdge::Top:
        if (bounds.top() != 0)
            return std::nullopt;
        s[Top] = onDesk.bottom() + 1;
        s[TopStartX] = onDesk.left();
        s[TopEndX] = onDesk.right();
        break;
    case BarEdge::Bottom:
        if (bounds.bottom() != desk.bottom())
            return std::nullopt;
        s[Bottom] = desktop.height() - onDesk.top();
        s[BottomStartX] = onDesk.left();
        s[BottomEndX] = onDesk.right();
        break;
    }
    return s;
}
