#include "editor/ToolWindowPlacement.h"

#include "common/FramedPlacement.h"

#include <QMainWindow>

#include <algorithm>

namespace vexedit {

namespace {

// The narrowest a tool window is made to stand beside the main window: the key inspector's first design.
constexpr int kNarrowestBeside = 210;
// The narrowest main window arranged beside the tool windows at the first start (its tool bars break
// into more rows to fit), and the lowest a tool window is made there.
constexpr int kNarrowestMain = 400;
constexpr int kLowestToolWindow = 150;

// Room left for a window manager's frame around a window's client area, on each side (title bar and
// border), and between two windows.
constexpr int kFrameRoom = 30;
constexpr int kGap = 5;

} // namespace

bool ArrangeFirstStart(QRect& main, QRect& inspector, QRect& structure, int mainWidth, const QRect& area)
{
    const int wantedMain = std::max(main.width(), mainWidth);
    // The insides of the column and of the main window side by side: the area less frames and gaps.
    const int room = area.width() - 3 * kGap - 2 * kFrameRoom;
    // The inspector at its full width where the main window beside it keeps the width of its tool bars;
    // on a smaller screen the column takes a third of it, no narrower than the inspector's first design.
    int column = inspector.width();
    if (room - column < wantedMain)
        column = std::clamp(area.width() / 3 - kFrameRoom, kNarrowestBeside, inspector.width());
    const int mainClient = std::min(wantedMain, room - column);
    // One tool window below the other; on a low screen the structure window gives up height first, down
    // to two fifths of the column.
    const int columnRoom = area.height() - 2 * kGap - 2 * kFrameRoom;
    const int structureHeight = std::min(structure.height(), columnRoom * 2 / 5);
    const int inspectorHeight = std::min(inspector.height(), columnRoom - structureHeight);
    if (mainClient < kNarrowestMain || std::min(structureHeight, inspectorHeight) < kLowestToolWindow)
        return false;
    inspector = QRect(area.left() + kGap, area.top() + kGap, column, inspectorHeight);
    structure = QRect(area.left() + kGap,
                      inspector.bottom() + kFrameRoom + kGap,
                      std::min(structure.width(), column),
                      structureHeight);
    main = QRect(area.left() + kGap + column + kFrameRoom + kGap, main.top(), mainClient, main.height());
    return true;
}

QRect FirstToolWindowBounds(
    const QRect& wanted, const QMargins& frame, const QRect& mainOuter, int menuBottom, const QRect& screen)
{
    const QRect titleAndMenu(mainOuter.left(), mainOuter.top(), mainOuter.width(), menuBottom + 1 - mainOuter.top());
    // Where the defaults put it, as it will be placed.
    const QRect outer = WindowGeometry::Fitted(wanted, frame, screen).marginsAdded(frame);
    if (!outer.intersects(titleAndMenu))
        return wanted;
    const int outerWidth = outer.width();
    const int extraWidth = frame.left() + frame.right();
    const int roomLeft = mainOuter.left() - screen.left();
    const int roomRight = screen.right() - mainOuter.right();
    if (roomLeft >= outerWidth)
        return {mainOuter.left() - outerWidth, wanted.top(), wanted.width(), wanted.height()};
    if (roomRight >= outerWidth)
        return {mainOuter.right() + 1, wanted.top(), wanted.width(), wanted.height()};
    // Narrower beside the main window rather than over it, down to the width the window was drawn for.
    if (std::max(roomLeft, roomRight) - extraWidth >= kNarrowestBeside) {
        if (roomLeft >= roomRight)
            return {screen.left(), wanted.top(), roomLeft - extraWidth, wanted.height()};
        return {mainOuter.right() + 1, wanted.top(), roomRight - extraWidth, wanted.height()};
    }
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

} // namespace vexedit
