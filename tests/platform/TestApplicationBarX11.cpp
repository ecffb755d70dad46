// Docking a real window under openbox: the window is a dock with the strut of its edge, the window
// manager's work area leaves the strip free, and release gives both back. The type is written after Qt
// created the native window (Qt writes its own type when it does) and must still be there.
#include "platform/ApplicationBarStrut.h"
#include "platform/x11/ApplicationBarX11.h"
#include "platform/x11/X11Session.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

class TestApplicationBarX11 : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<X11Session> m_session;

    QList<long> longs(WindowHandle window, const char* property, unsigned long type)
    {
        std::lock_guard lock(m_session->mutex());
        const std::optional<QByteArray> data = m_session->readProperty(window, m_session->atom(property), type);
        QList<long> values;
        if (data) {
            for (qsizetype i = 0; i + qsizetype(sizeof(long)) <= data->size(); i += sizeof(long))
                values << *reinterpret_cast<const long*>(data->constData() + i);
        }
        return values;
    }
    QList<long> windowType(WindowHandle window)
    {
        return longs(window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    }
    long dockAtom()
    {
        std::lock_guard lock(m_session->mutex());
        return static_cast<long>(m_session->atom("_NET_WM_WINDOW_TYPE_DOCK"));
    }
    // x, y, width, height of the work area of desktop 0.
    QRect workArea()
    {
        const QList<long> a = longs(m_session->rootWindow(), "_NET_WORKAREA", XA_CARDINAL);
        return a.size() >= 4 ? QRect(int(a[0]), int(a[1]), int(a[2]), int(a[3])) : QRect();
    }

private slots:
    void initTestCase()
    {
        m_session = X11Session::open();
        QVERIFY(m_session);
        QTRY_VERIFY(workArea().isValid());
    }

    void dockAtTheBottomAndRelease()
    {
        QWidget window;
        window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        const QSize desktop(1280, 1024); // run-isolated.sh's screen
        QCOMPARE(workArea(), QRect(QPoint(0, 0), desktop));
        const QRect bounds(0, desktop.height() - 150, desktop.width(), 150);
        window.setGeometry(bounds);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WindowHandle id = window.winId();
        const QList<long> ownType = windowType(id);
        QVERIFY(!ownType.isEmpty());

        ApplicationBarX11 bar(m_session);
        QVERIFY(bar.reserve(id, BarEdge::Bottom, bounds).ok());
        QCOMPARE(windowType(id), QList<long>{dockAtom()});
        QCOMPARE(longs(id, "_NET_WM_STRUT_PARTIAL", XA_CARDINAL),
                 (QList<long>{0, 0, 0, 150, 0, 0, 0, 0, 0, 0, 0, desktop.width() - 1}));
        QCOMPARE(longs(id, "_NET_WM_STRUT", XA_CARDINAL), (QList<long>{0, 0, 0, 150}));
        QTRY_COMPARE(workArea(), QRect(0, 0, desktop.width(), desktop.height() - 150));

        // Moved off its edge: nothing reserved, still a dock.
        QVERIFY(bar.reserve(id, BarEdge::Bottom, bounds.translated(0, -10)).ok());
        QVERIFY(longs(id, "_NET_WM_STRUT_PARTIAL", XA_CARDINAL).isEmpty());
        QCOMPARE(windowType(id), QList<long>{dockAtom()});
        QTRY_COMPARE(workArea(), QRect(QPoint(0, 0), desktop));

        QVERIFY(bar.reserve(id, BarEdge::Bottom, bounds).ok());
        QTRY_COMPARE(workArea(), QRect(0, 0, desktop.width(), desktop.height() - 150));
        bar.release(id);
        QCOMPARE(windowType(id), ownType);
        QVERIFY(longs(id, "_NET_WM_STRUT", XA_CARDINAL).isEmpty());
        QTRY_COMPARE(workArea(), QRect(QPoint(0, 0), desktop));
        bar.release(id); // twice: harmless
    }

    void goneWindowIsHarmless()
    {
        ApplicationBarX11 bar(m_session);
        QVERIFY(!bar.reserve(0x3fffff1, BarEdge::Top, QRect(0, 0, 100, 20)).ok());
        bar.release(0x3fffff1);
    }
};

QTEST_MAIN(TestApplicationBarX11)
#include "TestApplicationBarX11.moc"
