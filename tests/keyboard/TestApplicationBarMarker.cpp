// The application-bar marker over the recording fake: docking moves the window flush to its edge and
// reserves it, the reservation follows the window, and giving up (or destroying the marker) releases it.
#include "keyboard/placement/TApplicationBarMarker.h"
#include "layout/TOXLayoutOptionContainer.h"
#include "platform/fake/ApplicationBarFake.h"

#include <QTest>
#include <QWidget>

Q_DECLARE_METATYPE(BarEdge)

namespace {

const QRect kScreen(0, 0, 1024, 768);

} // namespace

class TestApplicationBarMarker : public QObject
{
    Q_OBJECT

private:
    ApplicationBarFake m_bar;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<TApplicationBarMarker> m_marker;

    WindowHandle id() const
    {
        return m_window->winId();
    }

private slots:
    void init()
    {
        m_bar = ApplicationBarFake();
        m_window = std::make_unique<QWidget>();
        m_window->setWindowFlag(Qt::FramelessWindowHint);
        m_window->setGeometry(100, 300, 640, 180);
        m_marker = std::make_unique<TApplicationBarMarker>(m_bar, *m_window);
        m_marker->screenRect = [] {
            return kScreen;
        };
    }
    void cleanup()
    {
        m_marker.reset();
        m_window.reset();
    }

    void activateDocksFlushAtTheEdge_data()
    {
        QTest::addColumn<int>("screenEdge");
        QTest::addColumn<BarEdge>("edge");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QRect>("reserved");
        // The window (640 wide on a screen of 1024) at a side reserves no more than half the screen.
        // clang-format off
        QTest::newRow("top")          << int(alTop)    << BarEdge::Top    << QRect(100, 0, 640, 180)   << QRect(100, 0, 640, 180);
        QTest::newRow("bottom")       << int(alBottom) << BarEdge::Bottom << QRect(100, 588, 640, 180) << QRect(100, 588, 640, 180);
        QTest::newRow("left")         << int(alLeft)   << BarEdge::Left   << QRect(0, 300, 640, 180)   << QRect(0, 300, 512, 180);
        QTest::newRow("right")        << int(alRight)  << BarEdge::Right  << QRect(384, 300, 640, 180) << QRect(512, 300, 512, 180);
        QTest::newRow("none: bottom") << int(alNone)   << BarEdge::Bottom << QRect(100, 588, 640, 180) << QRect(100, 588, 640, 180);
        QTest::newRow("client: bottom") << int(alClient) << BarEdge::Bottom << QRect(100, 588, 640, 180) << QRect(100, 588, 640, 180);
        // clang-format on
    }

    void activateDocksFlushAtTheEdge()
    {
        QFETCH(int, screenEdge);
        QFETCH(BarEdge, edge);
        QFETCH(QRect, bounds);
        QFETCH(QRect, reserved);
        m_marker->SetScreenEdge(screenEdge);
        m_marker->Activate();
        QVERIFY(m_marker->Registered());
        QCOMPARE(m_window->geometry(), bounds);
        QVERIFY(m_bar.docked().contains(id()));
        QCOMPARE(m_bar.docked().value(id()).edge, edge);
        QCOMPARE(m_bar.docked().value(id()).bounds, reserved);
    }

    // The window one pixel above the bottom (where the down button leaves it) is docked flush.
    void activateClosesTheGapToTheEdge()
    {
        m_window->setGeometry(0, 768 - 180 - 1, 640, 180);
        m_marker->Activate();
        QCOMPARE(m_window->geometry(), QRect(0, 588, 640, 180));
    }

    void secondActivateChangesNothing()
    {
        m_marker->Activate();
        m_bar.clearCalls();
        m_marker->SetScreenEdge(alTop);
        m_marker->Activate();
        QVERIFY(m_bar.calls().empty());
        QCOMPARE(m_window->y(), 588);
    }

    void reservationFollowsTheWindow()
    {
        m_window->show();
        m_marker->Activate();
        m_window->resize(1024, 100);
        QCOMPARE(m_bar.docked().value(id()).bounds.size(), QSize(1024, 100));
        m_window->move(0, 668);
        QCOMPARE(m_bar.docked().value(id()).bounds, QRect(0, 668, 1024, 100));
        m_window->move(0, 0); // off its edge: the platform reserves nothing for it
        QCOMPARE(m_bar.docked().value(id()).bounds, QRect(0, 0, 1024, 100));
        m_marker->Deactivate();
        m_bar.clearCalls();
        m_window->move(0, 668);
        QVERIFY(m_bar.calls().empty());
    }

    // The window manager may put the window somewhere without Qt hearing of it: the reservation is for
    // where the window system says the window is, and once the window has settled Qt is told, so that
    // the side buttons move it from its real place.
    void reservationFollowsTheRealPlace()
    {
        m_window->show();
        m_marker->Activate();
        m_bar.setWindowBounds(QRect(0, 0, 640, 180)); // the move below, carried out at once
        m_window->move(0, 0);
        const QRect real(0, 588, 640, 180);
        m_bar.setWindowBounds(real); // then moved by the window manager alone
        QTRY_COMPARE(m_window->geometry(), real);
        QCOMPARE(m_bar.docked().value(id()).bounds, real);
    }

    // A move the window manager has not carried out yet (on a busy machine it may take long) is not
    // undone: the place the window has not left yet is no place the window manager chose. Once carried
    // out, a place the window manager then chooses without telling is taken as before.
    void moveNotYetCarriedOutIsKept()
    {
        m_window->show();
        m_marker->Activate();
        const QRect before = m_window->geometry();
        const QRect asked(before.x(), 0, before.width(), 300);
        m_bar.setWindowBounds(before); // the window system still shows the old place
        m_window->setGeometry(asked);
        // The look once the window has stopped moving (its reservation is the last call), and one for a
        // configure notification that told nothing new.
        const size_t calls = m_bar.calls().size();
        QTRY_VERIFY(m_bar.calls().size() > calls);
        m_marker->WindowSystemConfigured();
        QCOMPARE(m_window->geometry(), asked);
        // Carried out half (resized, not yet moved): still on its way.
        m_bar.setWindowBounds(QRect(before.topLeft(), asked.size()));
        m_marker->WindowSystemConfigured();
        QCOMPARE(m_window->geometry(), asked);
        m_bar.setWindowBounds(asked);
        m_marker->WindowSystemConfigured();
        QCOMPARE(m_window->geometry(), asked);
        // Then moved by the window manager alone.
        const QRect chosen(0, 0, before.width(), 300);
        m_bar.setWindowBounds(chosen);
        m_marker->WindowSystemConfigured();
        QCOMPARE(m_window->geometry(), chosen);
        QCOMPARE(m_bar.docked().value(id()).bounds, chosen);
    }

    void moveToEdgeKeepsTheRegistration()
    {
        m_marker->Activate();
        m_bar.clearCalls();
        m_marker->MoveToEdge(alTop);
        QCOMPARE(m_window->geometry(), QRect(100, 0, 640, 180));
        QCOMPARE(m_bar.docked().value(id()).edge, BarEdge::Top);
        for (const auto& call : m_bar.calls())
            QVERIFY(call.reserve);
    }

    void deactivateAndDestructionRelease()
    {
        m_marker->Deactivate(); // not registered: harmless
        QVERIFY(m_bar.calls().empty());
        m_marker->Activate();
        m_marker->Deactivate();
        QVERIFY(!m_marker->Registered());
        QVERIFY(m_bar.docked().isEmpty());
        m_marker->Activate();
        QVERIFY(!m_bar.docked().isEmpty());
        m_marker.reset();
        QVERIFY(m_bar.docked().isEmpty());
    }
};

QTEST_MAIN(TestApplicationBarMarker)
#include "TestApplicationBarMarker.moc"
