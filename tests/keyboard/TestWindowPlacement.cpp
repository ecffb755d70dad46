// Where the keyboard window goes: the screen alignments, the placement by the loaded layout's options,
// the side-button and edge moves, the alignment a layout load starts from, and the window style.
#include "keyboard/KeyboardOptions.h"
#include "keyboard/placement/TApplicationBarMarker.h"
#include "keyboard/placement/WindowPlacement.h"
#include "keyboard/windows/SideButtonBar.h"
#include "layout/TOXLayoutOptionContainer.h"
#include "platform/fake/ApplicationBarFake.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

namespace {

// A screen that does not start at the origin, so that every edge is taken from the screen.
const QRect kScreen(100, 50, 1024, 768);
// Stored bounds on that screen: a freely placed window is kept on the screen.
const QRect kStored(110, 70, 500, 150);

} // namespace

// Each test gets fresh objects from init, and screenRect fixes the screen to kScreen, so no result
// depends on the real monitors.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<SideButtonBar> m_bar;
    TOXLayoutOptionContainer m_options;
    std::unique_ptr<WindowPlacement> m_placement;
    // The fake bar lets the tests read which windows are docked, at which edge and with which
    // bounds.
    ApplicationBarFake m_appBar;
    std::unique_ptr<TApplicationBarMarker> m_marker;
    // Counts the calls to onPlaced; init sets it back to 0.
    int m_placed = 0;

    // The edge the window is docked at now (TAlign numbering), 0 when it is not docked.
    int dockedEdge()
    {
        // A window missing from the fake's docked map is not docked.
        if (!m_appBar.docked().contains(m_window->winId()))
            return 0;
        // Turns the fake's BarEdge into the TAlign numbers the rows use, so an expected edge can
        // be written as alTop and so on.
        switch (m_appBar.docked().value(m_window->winId()).edge) {
        case BarEdge::Top:
            return alTop;
        case BarEdge::Bottom:
            return alBottom;
        case BarEdge::Left:
            return alLeft;
        case BarEdge::Right:
            return alRight;
        }
        return 0;
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_bar = std::make_unique<SideButtonBar>();
        // Reassigning clears any Align and AspectRatio that an earlier test set.
        m_options = TOXLayoutOptionContainer();
        m_placement = std::make_unique<WindowPlacement>(*m_window, *m_bar, m_options);
        m_placement->screenRect = [] {
            return kScreen;
        };
        m_placement->onPlaced = [this] {
            ++m_placed;
        };
        // Every test starts from kStored: corner 110/70, size 500×150.
        m_placement->SetStoredBounds(kStored);
        // The fake is reset before the new marker is built on it; cleanup has already dropped the
        // old marker.
        m_appBar = ApplicationBarFake();
        m_marker = std::make_unique<TApplicationBarMarker>(m_appBar, *m_window);
        m_marker->screenRect = [] {
            return kScreen;
        };
        // The marker is how the placement reaches the fake bar; the docking tests also switch it
        // on with SetAppBarActive.
        m_placement->SetApplicationBar(m_marker.get());
        m_placed = 0;
    }

    void cleanup()
    {
        // The marker goes after every test, before the next init replaces the fake it was built
        // on.
        m_marker.reset();
    }

    void setScreenAlign_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<QRect>("bounds");
        // clang-format off
        QTest::newRow("0 free")   << 0 << kStored;
        // Top: the screen's left edge and full width, with the stored height 150.
        QTest::newRow("1 top")    << 1 << QRect(100, 50, 1024, 150);
        // Bottom: y = 50 + 768 − 150 = 668, so the window's last row is the screen's last row,
        // 817.
        QTest::newRow("2 bottom") << 2 << QRect(100, 50 + 768 - 150, 1024, 150);
        QTest::newRow("3 left")   << 3 << QRect(100, 50, 500, 768);
        // Right: x = 100 + 1024 − 500 = 624, and the stored width is kept.
        QTest::newRow("4 right")  << 4 << QRect(100 + 1024 - 500, 50, 500, 768);
        // Client and custom leave the stored bounds as they are, like free.
        QTest::newRow("5 client") << 5 << kStored;
        QTest::newRow("6 custom") << 6 << kStored;
        // clang-format on
    }

    void setScreenAlign()
    {
        QFETCH(int, align);
        QFETCH(QRect, bounds);
        m_placement->SetScreenAlign(align);
        QCOMPARE(m_window->geometry(), bounds);
        QCOMPARE(m_placement->CurrentAlign(), align);
        QCOMPARE(m_placed, 0); // an alignment alone rebuilds no keys
    }

    void applyLayoutPlacement_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<bool>("verticalArrows");
        // clang-format off
        QTest::newRow("free: stored bounds")   << int(alNone)   << 4.0 << kStored                          << true;
        // Without a ratio the stored height 150 is used: y = 818 − 150 = 668.
        QTest::newRow("bottom, no ratio")      << int(alBottom) << 0.0 << QRect(100, 668, 1024, 150)       << true;
        // At a horizontal edge, height = width / ratio = 1024 / 4 = 256, so y = 818 − 256 = 562.
        QTest::newRow("bottom, ratio 4")       << int(alBottom) << 4.0 << QRect(100, 818 - 256, 1024, 256) << true;
        QTest::newRow("top, ratio 4")          << int(alTop)    << 4.0 << QRect(100, 50, 1024, 256)        << true;
        // 1024 / 2.5 = 409.6, which rounds to 410.
        QTest::newRow("top, ratio rounds")     << int(alTop)    << 2.5 << QRect(100, 50, 1024, 410)        << true;
        // At a vertical edge, width = height × ratio = 768 × 0.5 = 384.
        QTest::newRow("left, ratio 0.5")       << int(alLeft)   << 0.5 << QRect(100, 50, 384, 768)         << false;
        QTest::newRow("right, ratio 0.5")      << int(alRight)  << 0.5 << QRect(1124 - 384, 50, 384, 768)  << false;
        QTest::newRow("right, no ratio")       << int(alRight)  << 0.0 << QRect(1124 - 500, 50, 500, 768)  << false;
        // Client and custom keep the stored corner and width and take height = 500 / 2 = 250,
        // while free ignores its ratio; only the arrows differ between them.
        QTest::newRow("client: free, by ratio")<< int(alClient) << 2.0 << QRect(110, 70, 500, 250)        << false;
        QTest::newRow("custom: free, by ratio")<< int(alCustom) << 2.0 << QRect(110, 70, 500, 250)        << true;
        // A ratio far from 1 leaves the window on the screen and usable.
        QTest::newRow("tiny ratio: screen high") << int(alTop)  << 1e-9 << QRect(100, 50, 1024, 768)       << true;
        // 1024 / 1e-9 is far above the screen, so the height stops at 768 and the window fills the
        // screen.
        QTest::newRow("bottom, tiny ratio")    << int(alBottom) << 1e-9 << QRect(100, 50, 1024, 768)       << true;
        // 768 × 1e9 stops at the screen width, 1024.
        QTest::newRow("left, huge ratio")      << int(alLeft)   << 1e9  << QRect(100, 50, 1024, 768)       << false;
        // 768 × 1e-9 is below one pixel, so the width is raised to 100 and the window stays flush
        // right at x = 1124 − 100 = 1024.
        QTest::newRow("right, tiny ratio: minimum width") << int(alRight) << 1e-9 << QRect(1124 - 100, 50, 100, 768) << false;
        // 1024 / 1e9 is raised to a height of 40.
        QTest::newRow("top, huge ratio: minimum height")  << int(alTop)   << 1e9  << QRect(100, 50, 1024, 40)        << true;
        // A height of 500 / 1e-9 stops at 768, and the corner moves up from y 70 to 50 so that the
        // window fits; x 110 stays.
        QTest::newRow("free, tiny ratio")      << int(alClient) << 1e-9 << QRect(110, 50, 500, 768)        << false;
        // 768 x 67/512 = 100.5 and 768 x 69/512 = 103.5: halves go to the even neighbour.
        QTest::newRow("left, 100.5 rounds down") << int(alLeft) << 67.0 / 512 << QRect(100, 50, 100, 768)  << false;
        QTest::newRow("left, 103.5 rounds up")   << int(alLeft) << 69.0 / 512 << QRect(100, 50, 104, 768)  << false;
        // clang-format on
    }

    void applyLayoutPlacement()
    {
        QFETCH(int, align);
        QFETCH(double, ratio);
        QFETCH(QRect, bounds);
        QFETCH(bool, verticalArrows);
        m_options.Align = static_cast<TAlign>(align);
        // n/512 is held exactly by a float, so the halves in the last two rows survive this cast.
        m_options.AspectRatio = static_cast<float>(ratio);
        m_placement->ApplyLayoutPlacement();
        QCOMPARE(m_window->geometry(), bounds);
        QCOMPARE(m_bar->ShowsVerticalArrows(), verticalArrows);
        // One layout placement calls onPlaced exactly once, while a bare alignment calls it zero
        // times.
        QCOMPARE(m_placed, 1);
    }

    void layoutLoadStartsFromTheOption()
    {
        m_placement->SetScreenAlignOption(alLeft);
        m_placement->SetScreenAlign(alTop);
        // A layout load starts from the alignment option (left), not from the current alignment
        // (top); cancelling restores top.
        m_placement->BeginLayoutLoad();
        QCOMPARE(m_placement->CurrentAlign(), int(alLeft));
        m_placement->CancelLayoutLoad();
        QCOMPARE(m_placement->CurrentAlign(), int(alTop));
    }

    void moves_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("move");
        QTest::addColumn<QPoint>("position");
        // The screen's exclusive edges: 100 + 1024 and 50 + 768.
        const int right = 1124, bottom = 818;
        // clang-format off
        QTest::newRow("free, up")           << 0 << "up"     << QPoint(110, 50);
        // Down stops one pixel above the bottom edge, y = 818 − 150 − 1 = 667, and keeps x.
        QTest::newRow("free, down")         << 0 << "down"   << QPoint(110, bottom - 150 - 1);
        // A top-aligned window moved down gets the same gap, at its x of 100.
        QTest::newRow("top, down")          << 1 << "down"   << QPoint(100, bottom - 150 - 1);
        QTest::newRow("left, up")           << 3 << "up"     << QPoint(100, 50);
        // For a side-aligned window, up means the left edge and down the right edge, again one
        // pixel short: x = 1124 − 500 − 1 = 623.
        QTest::newRow("left, down")         << 3 << "down"   << QPoint(right - 500 - 1, 50);
        QTest::newRow("right, up")          << 4 << "up"     << QPoint(100, 50);
        // An edge move goes flush, without the gap, and changes only the one coordinate.
        QTest::newRow("edge left")          << 0 << "left"   << QPoint(100, 70);
        QTest::newRow("edge top")           << 0 << "top"    << QPoint(110, 50);
        // Flush against the right edge: x = 1124 − 500 = 624.
        QTest::newRow("edge right")         << 0 << "right"  << QPoint(right - 500, 70);
        QTest::newRow("edge bottom")        << 0 << "bottom" << QPoint(110, bottom - 150);
        // alClient names no edge, so the window stays where it was.
        QTest::newRow("no edge")            << 0 << "none"   << QPoint(110, 70);
        // clang-format on
    }

    void moves()
    {
        QFETCH(int, align);
        QFETCH(QString, move);
        QFETCH(QPoint, position);
        m_placement->SetScreenAlign(align);
        const QSize size = m_window->size();
        if (move == "up")
            m_placement->MoveUp();
        else if (move == "down")
            m_placement->MoveDown();
        else if (move == "left")
            m_placement->MoveToEdge(alLeft);
        else if (move == "top")
            m_placement->MoveToEdge(alTop);
        else if (move == "right")
            m_placement->MoveToEdge(alRight);
        else if (move == "bottom")
            m_placement->MoveToEdge(alBottom);
        else
            m_placement->MoveToEdge(alClient);
        QCOMPARE(m_window->pos(), position);
        // No move changes the size.
        QCOMPARE(m_window->size(), size);
    }

    void optionsPlaceTheWindow()
    {
        KeyboardOptions o;
        o.Left = 30;
        o.Top = 40;
        o.Width = 300;
        o.ClientHeight = 120;
        o.ScreenAlign = alBottom;
        // The options' corner and size become the stored bounds as given, while the bottom
        // alignment places the window full width at y = 818 − 120 = 698.
        m_placement->ApplyOptions(o, false);
        QCOMPARE(m_placement->StoredBounds(), QRect(30, 40, 300, 120));
        QCOMPARE(m_placement->ScreenAlign(), int(alBottom));
        QCOMPARE(m_window->geometry(), QRect(100, 818 - 120, 1024, 120));
        QVERIFY(m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Applying the options also makes the window frameless and unable to take focus.
        QVERIFY(m_window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    }

    void freePlacementStaysOnTheScreen_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("problems");
        // clang-format off
        QTest::newRow("fits")              << kStored                           << kStored                         << 0;
        // Moved in to the bottom right corner, at 1124 − 500 and 818 − 150, with one entry
        // reported.
        QTest::newRow("far right, below")  << QRect(5000, 5000, 500, 150)       << QRect(1124 - 500, 818 - 150, 500, 150) << 1;
        // Both dimensions are too large: the window becomes the screen and two entries are
        // reported.
        QTest::newRow("larger than screen")<< QRect(100, 50, 100000, 100000)    << kScreen                         << 2;
        // clang-format on
    }

    // Free placement uses the stored bounds fitted onto the screen, for the options and for a layout
    // without alignment; the stored bounds stay as they are, and only the options report.
    void freePlacementStaysOnTheScreen()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, bounds);
        QFETCH(int, problems);
        KeyboardOptions o;
        o.Left = stored.left();
        o.Top = stored.top();
        o.Width = stored.width();
        o.ClientHeight = stored.height();
        QStringList reported;
        m_placement->ApplyOptions(o, false, &reported);
        QCOMPARE(m_window->geometry(), bounds);
        QCOMPARE(reported.size(), problems);
        // The stored bounds keep the requested values; only the window is fitted.
        QCOMPARE(m_placement->StoredBounds(), stored);
        // A layout without an alignment fits the same stored bounds in the same way.
        m_placement->ApplyLayoutPlacement();
        QCOMPARE(m_window->geometry(), bounds);
    }

    // Placed before the window manager's frame is known (the window not yet shown), the window is fitted
    // again once it is: the whole window, frame included, keeps to the screen edges it was placed at.
    void frameLearnedAfterPlacement_data()
    {
        QTest::addColumn<int>("align");
        QTest::newRow("top") << int(alTop);
        QTest::newRow("bottom") << int(alBottom);
        QTest::newRow("left") << int(alLeft);
        QTest::newRow("right") << int(alRight);
        QTest::newRow("free") << int(alNone);
    }

    void frameLearnedAfterPlacement()
    {
        QFETCH(int, align);
        m_placement->SetScreenAlign(align);
        // The window is not shown yet, so the placement does not count as placed.
        QVERIFY(!m_placement->IsPlaced());
        const QRect before(m_window->pos(), m_window->size());
        m_window->show();
        // QTRY_VERIFY keeps processing events until the placement, now knowing the frame, reports
        // placed, or until the timeout.
        QTRY_VERIFY(m_placement->IsPlaced());
        QVERIFY(m_window->frameGeometry() != m_window->geometry()); // the test's window has a frame
        const QRect outer = m_window->frameGeometry();
        QVERIFY2(kScreen.contains(outer) || align == alNone, qPrintable(QDebug::toString(outer)));
        // Each screen edge that the client area touched before showing, the outer frame touches
        // afterwards, and no other edge.
        QCOMPARE(outer.top() == kScreen.top(), before.top() == kScreen.top());
        QCOMPARE(outer.left() == kScreen.left(), before.left() == kScreen.left());
        QCOMPARE(outer.bottom() == kScreen.bottom(), before.bottom() == kScreen.bottom());
        QCOMPARE(outer.right() == kScreen.right(), before.right() == kScreen.right());
        if (align == alNone)
            QCOMPARE(m_window->size(), before.size()); // free: only the corner counts
        // Once fitted, the same frame told again changes nothing: shown again, the window stays.
        const QRect fitted = m_window->geometry();
        // Hiding and showing again reports the frame once more; the fitted geometry must not
        // drift.
        m_window->hide();
        m_window->show();
        QTRY_VERIFY(m_placement->IsPlaced());
        QCOMPARE(m_window->geometry(), fitted);
    }

    void borderStyle_data()
    {
        QTest::addColumn<bool>("moveAble");
        QTest::addColumn<bool>("resizeAble");
        QTest::addColumn<bool>("frameless");
        QTest::addColumn<bool>("fixedSize");
        // The window is frameless unless moveable, and has a fixed size only when it is moveable
        // but not resizeable.
        QTest::newRow("neither") << false << false << true << false;
        QTest::newRow("resizeable alone counts for nothing") << false << true << true << false;
        QTest::newRow("moveable: fixed size") << true << false << false << true;
        QTest::newRow("moveable and resizeable") << true << true << false << false;
    }

    void borderStyle()
    {
        QFETCH(bool, moveAble);
        QFETCH(bool, resizeAble);
        QFETCH(bool, frameless);
        QFETCH(bool, fixedSize);
        m_placement->ApplyBorderStyle(moveAble, resizeAble, true);
        QCOMPARE(m_window->windowFlags().testFlag(Qt::FramelessWindowHint), frameless);
        QVERIFY(!m_window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        m_placement->SetScreenAlign(alTop);
        // Whatever the style, the top alignment still sizes the window 1024 wide with the stored
        // height 150.
        QCOMPARE(m_window->size(), QSize(1024, 150));
        // A fixed size shows as a minimum and a maximum that both equal the size.
        QCOMPARE(m_window->minimumSize() == m_window->size(), fixedSize);
        QCOMPARE(m_window->maximumSize() == m_window->size(), fixedSize);
    }

    void activatableAndTransparency()
    {
        m_window->show();
        m_placement->SetActivatable(true);
        // A second identical call must not hide the window or change its flags.
        m_placement->SetActivatable(true);
        // windowHandle exists here because the window was shown above.
        QVERIFY(!m_window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(m_window->isVisible());
        m_placement->SetTransparency(200);
        m_placement->ApplyNoActivateStyle(true); // activatable: the style stays as it is
        QVERIFY(!m_window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        m_placement->SetActivatable(false);
        QVERIFY(m_window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        // The style call leaves the opacity at 200; qRound is needed because opacity is a real and
        // 200/255 is not exact.
        m_placement->ApplyNoActivateStyle(false);
        QCOMPARE(qRound(m_window->windowOpacity() * 255), 200);
        // 255 means fully opaque.
        m_placement->SetTransparency(255);
        QCOMPARE(m_window->windowOpacity(), 1.0);
    }

    // The bar step of a layout placement: a layout that wants the bar docks at its edge while the window
    // is shown; any other placement gives the edge back.
    void layoutPlacementDocks_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("appBarActive");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("edge");
        // clang-format off
        QTest::newRow("bottom, bar")          << int(alBottom) << true  << true  << int(alBottom);
        QTest::newRow("top, bar")             << int(alTop)    << true  << true  << int(alTop);
        QTest::newRow("left, bar")            << int(alLeft)   << true  << true  << int(alLeft);
        QTest::newRow("right, bar")           << int(alRight)  << true  << true  << int(alRight);
        QTest::newRow("free, bar wish")       << int(alNone)   << true  << true  << 0;
        QTest::newRow("client, bar wish")     << int(alClient) << true  << true  << 0;
        QTest::newRow("bottom, no bar wish")  << int(alBottom) << false << true  << 0;
        QTest::newRow("bottom, bar, hidden")  << int(alBottom) << true  << false << 0;
        // clang-format on
    }

    void layoutPlacementDocks()
    {
        QFETCH(int, align);
        QFETCH(bool, appBarActive);
        QFETCH(bool, visible);
        QFETCH(int, edge);
        // Docked before at another edge: the new placement decides alone.
        m_placement->SetAppBarActive(true);
        m_window->show();
        m_options.Align = alTop;
        m_placement->ApplyLayoutPlacement();
        QCOMPARE(dockedEdge(), int(alTop));
        if (!visible) {
            m_window->hide();
            m_placement->WindowHidden();
            QCOMPARE(dockedEdge(), 0);
        }

        m_placement->SetAppBarActive(appBarActive);
        m_options.Align = static_cast<TAlign>(align);
        // Only the four edges, with the bar wanted and the window shown, dock; free, client, no
        // wish or hidden leave the window undocked.
        m_placement->ApplyLayoutPlacement();
        QCOMPARE(dockedEdge(), edge);
        // The marker is registered exactly when a dock exists.
        QCOMPARE(m_marker->Registered(), edge != 0);
        if (!visible) {
            // Shown again, it docks where the placement wanted it.
            m_window->show();
            // WindowShown docks at the placement's edge, bottom, although the window was hidden
            // when it was placed.
            m_placement->WindowShown();
            QCOMPARE(dockedEdge(), int(alBottom));
            // The whole window, frame included, lies flush against the edge (the test's window has one).
            QVERIFY(m_window->frameGeometry() != m_window->geometry());
            // The outer frame ends on the screen's last row, 817, and spans 100 to 1123, while the
            // client height stays 150.
            QCOMPARE(m_window->frameGeometry().bottom(), 817);
            QCOMPARE(m_window->frameGeometry().left(), 100);
            QCOMPARE(m_window->frameGeometry().width(), 1024);
            QCOMPARE(m_window->height(), 150);
        }
        // WindowHidden releases the dock in every row.
        m_placement->WindowHidden();
        QCOMPARE(dockedEdge(), 0);
    }

    // The side buttons: where they move the window, at which edge it docks then, and the arrows.
    void sideButtonsDock_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("edge");
        QTest::addColumn<bool>("verticalArrows");
        // clang-format off
        QTest::newRow("bottom, up")   << int(alBottom) << "up"   << QRect(100, 50, 1024, 150)          << int(alTop)    << true;
        // Docked, the down button leaves no gap: y = 818 − 150 = 668, not 667.
        QTest::newRow("bottom, down") << int(alBottom) << "down" << QRect(100, 818 - 150, 1024, 150)   << int(alBottom) << true;
        QTest::newRow("top, down")    << int(alTop)    << "down" << QRect(100, 818 - 150, 1024, 150)   << int(alBottom) << true;
        // A left window moved down goes to the right edge, x = 1124 − 500 = 624, and docks there.
        QTest::newRow("left, down")   << int(alLeft)   << "down" << QRect(1124 - 500, 50, 500, 768)    << int(alRight)  << false;
        QTest::newRow("right, up")    << int(alRight)  << "up"   << QRect(100, 50, 500, 768)           << int(alLeft)   << false;
        // Free windows never dock: up goes flush to y 50, while down keeps the gap, 818 − 151 =
        // 667.
        QTest::newRow("free, up")     << int(alNone)   << "up"   << QRect(110, 50, 500, 150)           << 0             << true;
        QTest::newRow("free, down")   << int(alNone)   << "down" << QRect(110, 818 - 151, 500, 150)    << 0             << true;
        // clang-format on
    }

    void sideButtonsDock()
    {
        QFETCH(int, align);
        QFETCH(QString, button);
        QFETCH(QRect, bounds);
        QFETCH(int, edge);
        QFETCH(bool, verticalArrows);
        // As the keyboard window: moves place the window itself, not a frame around it.
        m_window->setWindowFlag(Qt::FramelessWindowHint);
        m_window->show();
        m_placement->SetAppBarActive(true);
        m_options.Align = static_cast<TAlign>(align);
        m_placement->ApplyLayoutPlacement();
        if (button == "up")
            m_placement->MoveUp();
        else
            m_placement->MoveDown();
        // Docked, the window sits flush at its edge (the down button's pixel gap is closed).
        QCOMPARE(m_window->geometry(), bounds);
        QCOMPARE(dockedEdge(), edge);
        // A move changes the dock edge but not the alignment the placement reports.
        QCOMPARE(m_placement->CurrentAlign(), align);
        if (edge)
            QCOMPARE(m_appBar.docked().value(m_window->winId()).bounds, bounds);
        QCOMPARE(m_appBar.docked().size(), edge ? 1 : 0);
        // The arrows follow the layout's alignment, not the edge the window was moved to.
        QCOMPARE(m_bar->ShowsVerticalArrows(), verticalArrows);
    }

    // The move actions take a docked window's reservation along, as the side buttons do: to the edge
    // it was moved to when that is an edge of the bar's kind; a move along its own edge keeps it there.
    void moveActionsKeepTheDock_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("move");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("edge");
        // clang-format off
        QTest::newRow("bottom bar to the top")     << int(alBottom) << int(alTop)    << QRect(100, 50, 1024, 150)       << int(alTop);
        QTest::newRow("top bar to the bottom")     << int(alTop)    << int(alBottom) << QRect(100, 818 - 150, 1024, 150) << int(alBottom);
        // A bottom bar moved to a side edge stays docked at the bottom; the full-width window
        // already touches the left edge, so it does not move.
        QTest::newRow("bottom bar to the left")    << int(alBottom) << int(alLeft)   << QRect(100, 818 - 150, 1024, 150) << int(alBottom);
        QTest::newRow("bottom bar to the bottom")  << int(alBottom) << int(alBottom) << QRect(100, 818 - 150, 1024, 150) << int(alBottom);
        QTest::newRow("left bar to the right")     << int(alLeft)   << int(alRight)  << QRect(1124 - 500, 50, 500, 768)  << int(alRight);
        QTest::newRow("right bar to the left")     << int(alRight)  << int(alLeft)   << QRect(100, 50, 500, 768)         << int(alLeft);
        // Likewise, a left bar moved to the top keeps its left dock and its full height.
        QTest::newRow("left bar to the top")       << int(alLeft)   << int(alTop)    << QRect(100, 50, 500, 768)         << int(alLeft);
        // A free window goes flush to the top and docks nowhere.
        QTest::newRow("free: nothing docks")       << int(alNone)   << int(alTop)    << QRect(110, 50, 500, 150)         << 0;
        // clang-format on
    }

    void moveActionsKeepTheDock()
    {
        QFETCH(int, align);
        QFETCH(int, move);
        QFETCH(QRect, bounds);
        QFETCH(int, edge);
        m_window->setWindowFlag(Qt::FramelessWindowHint);
        m_window->show();
        m_placement->SetAppBarActive(true);
        m_options.Align = static_cast<TAlign>(align);
        m_placement->ApplyLayoutPlacement();
        m_placement->MoveToEdge(move);
        QCOMPARE(m_window->geometry(), bounds);
        QCOMPARE(dockedEdge(), edge);
        if (edge)
            QCOMPARE(m_appBar.docked().value(m_window->winId()).bounds, bounds);
        QCOMPARE(m_placement->CurrentAlign(), align);
    }

    // Every way a size reaches the window keeps it on the screen and usable; docked at an edge it takes
    // at most half the screen. What had to change is logged.
    void everySourceGivesUsableBounds_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("align");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<QRect>("asked"); // stored bounds, or the bounds set from outside
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<bool>("logged");
        const QRect stored = kStored;
        // clang-format off
        QTest::newRow("side, stored width fits")      << "align"  << int(alLeft)   << 0.0  << false << stored                        << QRect(100, 50, 500, 768)          << false;
        // Width 5000 is cut to the screen width 1024; without the bar the window may fill the
        // whole screen.
        QTest::newRow("side, stored width too wide")  << "align"  << int(alLeft)   << 0.0  << false << QRect(110, 70, 5000, 150)     << QRect(100, 50, 1024, 768)         << true;
        QTest::newRow("right, too wide")              << "align"  << int(alRight)  << 0.0  << false << QRect(110, 70, 5000, 150)     << QRect(100, 50, 1024, 768)         << true;
        // Docked, a side window takes at most half the screen width: 1024 / 2 = 512.
        QTest::newRow("docked side, too wide")        << "align"  << int(alLeft)   << 0.0  << true  << QRect(110, 70, 700, 150)      << QRect(100, 50, 512, 768)          << true;
        // At the right: x = 1124 − 512 = 612.
        QTest::newRow("docked right, too wide")       << "align"  << int(alRight)  << 0.0  << true  << QRect(110, 70, 700, 150)      << QRect(1124 - 512, 50, 512, 768)   << true;
        QTest::newRow("bottom, too high")             << "align"  << int(alBottom) << 0.0  << false << QRect(110, 70, 500, 5000)     << QRect(100, 50, 1024, 768)         << true;
        // Docked at the bottom, a height of 500 is cut to half the screen height, 384, so y = 818
        // − 384 = 434.
        QTest::newRow("docked bottom, too high")      << "align"  << int(alBottom) << 0.0  << true  << QRect(110, 70, 500, 500)      << QRect(100, 818 - 384, 1024, 384)  << true;
        QTest::newRow("docked top, fits")             << "align"  << int(alTop)    << 0.0  << true  << stored                        << QRect(100, 50, 1024, 150)         << false;
        // 768 × 4 = 3072 is cut to 512.
        QTest::newRow("docked side, ratio 4")         << "layout" << int(alLeft)   << 4.0  << true  << QRect(110, 70, 300, 150)      << QRect(100, 50, 512, 768)          << true;
        // 1024 / 0.01 = 102400 is cut to 384.
        QTest::newRow("docked bottom, ratio 0.01")    << "layout" << int(alBottom) << 0.01 << true  << stored                        << QRect(100, 818 - 384, 1024, 384)  << true;
        // 1024 / 4 = 256 stays below 384, so nothing is logged.
        QTest::newRow("docked top, ratio 4 fits")     << "layout" << int(alTop)    << 4.0  << true  << stored                        << QRect(100, 50, 1024, 256)         << false;
        QTest::newRow("set: fits")                    << "set"    << int(alNone)   << 0.0  << false << QRect(200, 300, 400, 100)     << QRect(200, 300, 400, 100)         << false;
        // A zero width is raised to the minimum of 100.
        QTest::newRow("set: no width")                << "set"    << int(alNone)   << 0.0  << false << QRect(200, 300, 0, 100)       << QRect(200, 300, 100, 100)         << true;
        // A corner far outside is moved onto the screen: x 100 and y = 818 − 100 = 718.
        QTest::newRow("set: off the screen")          << "set"    << int(alNone)   << 0.0  << false << QRect(-32768, 32767, 400, 100) << QRect(100, 818 - 100, 400, 100)  << true;
        // Too large in both directions: the window becomes the screen.
        QTest::newRow("set: larger than the screen")  << "set"    << int(alNone)   << 0.0  << false << QRect(100, 50, 32767, 32767)  << kScreen                           << true;
        // clang-format on
    }

    void everySourceGivesUsableBounds()
    {
        QFETCH(QString, source);
        QFETCH(int, align);
        QFETCH(double, ratio);
        QFETCH(bool, bar);
        QFETCH(QRect, asked);
        QFETCH(QRect, bounds);
        QFETCH(bool, logged);
        m_window->setWindowFlag(Qt::FramelessWindowHint);
        m_window->show();
        m_placement->SetAppBarActive(bar);
        if (source == "set") {
            // Rows of the set source first put the window at kStored, before the log expectations
            // below are installed.
            m_placement->SetBounds(kStored);
        } else {
            // Rows of the align and layout sources place from these stored bounds and the
            // alignment option.
            m_placement->SetStoredBounds(asked);
            m_placement->SetScreenAlignOption(align);
        }
        // The message names where the window goes: its outer corner (the window has no frame here).
        if (logged)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Tastaturfenster .* es wird %1×%2 bei %3/%4\\.$")
                                                        .arg(bounds.width())
                                                        .arg(bounds.height())
                                                        .arg(bounds.x())
                                                        .arg(bounds.y())));
        else
            QTest::failOnWarning(QRegularExpression("Tastaturfenster"));
        // The bounds come from an alignment, from a layout, or from a rectangle set from outside.
        if (source == "align") {
            m_placement->SetScreenAlign(align);
        } else if (source == "layout") {
            m_options.Align = static_cast<TAlign>(align);
            m_options.AspectRatio = static_cast<float>(ratio);
            m_placement->ApplyLayoutPlacement();
        } else {
            m_placement->SetBounds(asked);
        }
        QCOMPARE(m_window->geometry(), bounds);
        // With the bar on, the reservation has the same rectangle as the window.
        if (bar && source == "layout")
            QCOMPARE(m_appBar.docked().value(m_window->winId()).bounds, bounds);
    }

    // One correction is logged once, however often the same placement repeats.
    void aCorrectionIsLoggedOnce()
    {
        // The stored corner 0/0 lies outside the screen, and the width is 5000.
        m_placement->SetStoredBounds(QRect(0, 0, 5000, 150));
        // Exactly one matching warning is expected across the three placements below.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Tastaturfenster 5000×768 .*\"Width\" = 5000"));
        m_placement->SetScreenAlign(alLeft);
        m_placement->SetScreenAlign(alLeft);
        m_options.Align = alLeft;
        m_placement->ApplyLayoutPlacement();
        // The left alignment cuts 5000 to 1024 and spans the full height from the screen's corner.
        QCOMPARE(m_window->geometry(), QRect(100, 50, 1024, 768));
    }

    void transparencyReachesEveryKeyboardWindow()
    {
        QWidget small, smallest;
        // The two companion windows take the transparency as well.
        m_placement->SetCompanionWindows(&small, &smallest);
        m_placement->SetTransparency(200);
        for (QWidget* w : {m_window.get(), &small, &smallest})
            QCOMPARE(qRound(w->windowOpacity() * 255), 200);
        m_placement->SetTransparency(255);
        for (QWidget* w : {m_window.get(), &small, &smallest})
            QCOMPARE(w->windowOpacity(), 1.0);
        // The companions are cleared before the locals small and smallest are destroyed at the end
        // of the function.
        m_placement->SetCompanionWindows(nullptr, nullptr);
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "TestWindowPlacement.moc"
