// A window placed again once the window manager has framed it, against the real openbox: the placement
// follows the frame the window manager tells, however late it tells it, and again when it changes it;
// without a window manager the first placement stands.
#include "common/FramedPlacement.h"

#include "WindowManagerHold.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

class TestFramedPlacement : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<FramedPlacement> m_placement;
    QList<QMargins> m_frames; // every frame the window was placed with, in turn

    void makeWindow()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(300, 200);
        m_frames.clear();
        m_placement = std::make_unique<FramedPlacement>(*m_window, [this](const QMargins& frame) {
            m_frames << frame;
        });
    }

private slots:
    void init()
    {
        makeWindow();
    }

    void cleanup()
    {
        m_placement.reset();
        m_window.reset();
    }

    // Placed at once without a frame, and again, once, with the frame the window manager drew.
    void placedOnceFramed()
    {
        QSignalSpy placed(m_placement.get(), &FramedPlacement::Placed);
        m_placement->Place();
        QCOMPARE(m_frames, QList<QMargins>{QMargins()});
        QVERIFY(!m_placement->IsPlaced());
        m_window->show();
        QTRY_VERIFY(m_placement->IsPlaced());
        const QMargins frame = m_window->windowHandle()->frameMargins();
        QVERIFY(frame.top() > 0); // openbox's title bar
        QCOMPARE(m_frames, (QList<QMargins>{QMargins(), frame}));
        QCOMPARE(m_placement->Frame(), frame);
        QCOMPARE(placed.size(), 1);
        // Placed again while shown: with that frame at once.
        m_placement->Place();
        QCOMPARE(m_frames.last(), frame);
        QVERIFY(m_placement->IsPlaced());
        // Hidden, it keeps the frame it had; shown again, it waits for the window manager's frame again.
        m_window->hide();
        QVERIFY(!m_placement->IsPlaced());
        QCOMPARE(m_placement->Frame(), frame);
        m_window->show();
        QTRY_VERIFY(m_placement->IsPlaced());
        QCOMPARE(m_frames.last(), frame);
    }

    // A window manager that frames the window seconds after it was shown: the placement waits for it,
    // however long, and gives up on nothing.
    void windowManagerFramingLate()
    {
        {
            e2e::WindowManagerHold late;
            QVERIFY(late.isHeld());
            m_placement->Place();
            m_window->show();
            // How late the window manager is: the condition under test.
            QTest::qWait(3000);
            QVERIFY(!m_placement->IsPlaced());
            QCOMPARE(m_frames, QList<QMargins>{QMargins()});
        }
        QTRY_VERIFY(m_placement->IsPlaced());
        QVERIFY(m_frames.last().top() > 0);
    }

    // The window manager changes the frame of the shown window (here: no decorations any more): the
    // window is placed again with the new frame.
    void frameChangedWhileShown()
    {
        m_window->show();
        QTRY_VERIFY(m_placement->IsPlaced());
        QVERIFY(m_placement->Frame().top() > 0);
        QSignalSpy placed(m_placement.get(), &FramedPlacement::Placed);
        m_window->windowHandle()->setFlag(Qt::FramelessWindowHint, true);
        QTRY_COMPARE(m_placement->Frame(), QMargins());
        QCOMPARE(m_frames.last(), QMargins());
        QVERIFY(m_placement->IsPlaced());
        QCOMPARE(placed.size(), 1);
    }

    // No window manager: the window is mapped at once and has no frame; it counts as placed.
    void placedWithoutWindowManager()
    {
        m_placement->Place();
        m_window->show();
        QTRY_VERIFY(m_placement->IsPlaced());
        QCOMPARE(m_frames, (QList<QMargins>{QMargins(), QMargins()}));
    }
};

QTEST_MAIN(TestFramedPlacement)
#include "TestFramedPlacement.moc"
