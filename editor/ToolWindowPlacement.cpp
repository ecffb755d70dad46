#include "editor/ToolWindowPlacement.h"

#include "layout/FramedPlacement.h"

#include <QMainWindow>

#include <algorithm>

QRect FirstToolWindowBounds(
    const QRect& wanted, const QMargins& frame, const QRect& mainOuter, int menuBottom, const QRect& screen)
{
    const QRect titleAndMenu(mainOuter.left(), mainOuter.top(), mainOuter.width(), menuBottom + 1 - mainOuter.top());
    // Where the defaults put it, as it will be placed.
    const QRect outer = WindowGeometry::Fitted(wanted, frame, screen).marginsAdded(frame);
    if (!outer.intersects(titleAndMenu))
        return wanted;
    const int outerWidth = outer.width();
    if (mainOuter.left() - outerWidth >= screen.left())
        return {mainOuter.left() - outerWidth, wanted.top(), wanted.width(), wanted.height()};
    if (mainOuter.right() + outerWidth <= screen.right())
        return {mainOuter.right() + 1, wanted.top(), wanted.width(), wanted.height()};
    const int top = menuBottom + 1;
    const int room = screen.bottom() + 1 - top - (frame.top() + frame.bottom());
    if (room < 1)
        return wanted; // no screen below the menu bar: the whole tool window first
    return {wanted.left(), top, wanted.width(), std::min(wanted.height(), room)};
}

WindowGeometry::Wanted
FirstToolWindowPlace(const QMainWindow& main, const QRect& mainSaved, const QRect& wanted, const QRect& screen)
{
    return [&main, mainSaved, wanted, screen](const QMargins& frame) {
        const FramedPlacement* mainPlacement = WindowGeometry::Placement(main);
        const QMargins mainFrame = mainPlacement && mainPlacement->IsPlaced() ? mainPlacement->Frame() : frame;
        const QRect client = WindowGeometry::Fitted(mainSaved, mainFrame, screen);
        const QWidget* menuBar = main.menuWidget();
        const int menuHeight = menuBar ? menuBar->sizeHint().height() : 0;
        return FirstToolWindowBounds(
            wanted, frame, client.marginsAdded(mainFrame), client.top() + menuHeight - 1, screen);
    };
}
