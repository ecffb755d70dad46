// The pointer-button order on a real X server: swapping and back, read back from the server by another
// connection, the other buttons kept, and the refusal while a button is held.
#include "platform/x11/PointerButtonsX11.h"
#include "platform/x11/X11Session.h"

#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <array>

namespace {

// Opens a separate connection, so the result is the mapping the server itself holds. It returns an
// empty list when no display can be opened, which fails the size check in swapAndBack.
QList<int> serverMapping()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    std::array<unsigned char, 256> map{};
    const int count = XGetPointerMapping(display, map.data(), int(map.size()));
    XCloseDisplay(display);
    QList<int> result;
    for (int i = 0; i < count; ++i)
        result << map[std::size_t(i)];
    return result;
}

} // namespace

class TestPointerButtonsX11 : public QObject
{
    Q_OBJECT

private slots:
    void swapAndBack()
    {
        auto session = X11Session::open();
        QVERIFY(session);
        PointerButtonsX11 buttons(session);
        const QList<int> normal = serverMapping();
        QVERIFY(normal.size() >= 3);
        QVERIFY(!buttons.isSwapped());

        QCOMPARE(buttons.setSwapped(true), PointerButtons::Outcome::Done);
        QVERIFY(buttons.isSwapped());
        QList<int> swapped = normal;
        // Swapping exchanges only the first and third entries: 1 2 3 becomes 3 2 1, and any
        // further buttons stay as they were.
        swapped[0] = 3;
        swapped[2] = 1;
        QCOMPARE(serverMapping(), swapped);
        // Twice is harmless.
        QCOMPARE(buttons.setSwapped(true), PointerButtons::Outcome::Done);
        QCOMPARE(serverMapping(), swapped);

        QCOMPARE(buttons.setSwapped(false), PointerButtons::Outcome::Done);
        QVERIFY(!buttons.isSwapped());
        QCOMPARE(serverMapping(), normal);
    }

    void heldButtonMakesItBusy()
    {
        auto session = X11Session::open();
        QVERIFY(session);
        PointerButtonsX11 buttons(session);
        Display* user = XOpenDisplay(nullptr);
        QVERIFY(user);
        // A second connection presses button 1 through XTest, and XSync makes the server handle
        // the press before setSwapped is tried.
        XTestFakeButtonEvent(user, 1, True, CurrentTime);
        XSync(user, False);
        QCOMPARE(buttons.setSwapped(true), PointerButtons::Outcome::Busy);
        // The refusal leaves the order unchanged.
        QVERIFY(!buttons.isSwapped());
        XTestFakeButtonEvent(user, 1, False, CurrentTime);
        XSync(user, False);
        XCloseDisplay(user);
        QCOMPARE(buttons.setSwapped(true), PointerButtons::Outcome::Done);
        QVERIFY(buttons.isSwapped());
        // Swaps back, so the server is left in its normal order.
        QCOMPARE(buttons.setSwapped(false), PointerButtons::Outcome::Done);
    }
};

QTEST_GUILESS_MAIN(TestPointerButtonsX11)
#include "TestPointerButtonsX11.moc"
