// The automation object as a client on the session bus sees it: every member's effect on a keyboard
// window (fake desktop, offscreen), the error replies, the edge cases of its members and the single use
// of a keyboard by one attached client. The keyboard runs in this process; the client has a bus
// connection of its own, so every call really goes through the bus.
#include "AutomationTestClient.h"
#include "GioPropertyCache.h"
#include "TMainFormProbe.h"

#include "automation/AutomationMember.h"
#include "automation/AutomationServer.h"
#include "keyboard/KeyboardOptions.h"
#include "keyboard/LayoutList.h"
#include "keyboard/TLayoutCommandEvent.h"
#include "keyboard/TMainForm.h"
#include "keyboard/delivery/KeyDelivery.h"
#include "keyboard/windows/SideButtonBar.h"
#include "keyboard/windows/SmallMode.h"
#include "keyboard/windows/TSmallForm.h"
#include "keyboard/windows/TSmallestForm.h"
#include "layout/LetterPanel.h"
#include "layout/TKwSpeedButton.h"
#include "layout/TLetterLineModel.h"
#include "platform/Platform.h"
#include "platform/fake/KeyInjectorFake.h"
#include "platform/fake/KeyMessageSenderFake.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

using FormValue = std::function<QVariant(TMainForm&)>;
// Registered so that test rows can carry a callable that reads what the form holds after a step;
// QFETCH needs the metatype.
Q_DECLARE_METATYPE(FormValue)
// Something that happens in the keyboard itself, not through the bus.
using KeyboardChange = std::function<void(TMainForm&)>;
// The same for rows that change the keyboard directly.
Q_DECLARE_METATYPE(KeyboardChange)

namespace {

// The error name the keyboard gives for range failures and for a Simulate that could not finish,
// as the rows below expect.
const QString kErrorUnexpected = QStringLiteral("vexpad.OrvexAutomation.Error.Unexpected");

// Expected edge positions for the move methods come from the primary screen's geometry.
QRect screenRect()
{
    return QGuiApplication::primaryScreen()->geometry();
}

} // namespace

class TestOrvexAutomation : public QObject
{
    Q_OBJECT

private:
    // Fake platform services, so delivered keys and messages are recorded and not sent; messages()
    // and injector() cast the pointers back to the fake types.
    PlatformServices m_platform;
    std::unique_ptr<TMainForm> m_form;
    // The server works on the form's automation interface, so cleanup resets it before the form.
    std::unique_ptr<AutomationServer> m_server;
    std::unique_ptr<AutomationTestClient> m_client;
    QTemporaryDir m_dir;
    // Counts clients so that each gets a distinct connection name. connectToBus with a name
    // already in use would return that existing connection and not a new one.
    int m_connections = 0;

    std::unique_ptr<AutomationTestClient> newClient()
    {
        // Names run client1, client2 and so on. The counter is never reset, so names stay distinct
        // across test functions and after disconnects.
        auto client = std::make_unique<AutomationTestClient>(QStringLiteral("client%1").arg(++m_connections));
        // Straight to this keyboard: the well-known name may still be on its way to it.
        client->setService(QDBusConnection::sessionBus().baseService());
        return client;
    }

    // Builds a fresh keyboard on fake services, applies its options and any layout command already
    // posted, shows it and starts focus search. It then registers the automation server on the
    // shared session connection. startedByBus selects the bus-started behaviour that
    // busStartedKeyboardEndsOnDetach checks.
    void startKeyboard(bool startedByBus = false)
    {
        m_platform = createPlatformServices(PlatformChoice::Fake);
        m_form = std::make_unique<TMainForm>(m_platform, QStringList{});
        m_form->ReadOptions();
        // Runs any layout command already posted to the form, so the layout is in place before the
        // first client call.
        QCoreApplication::sendPostedEvents(m_form.get(), TLayoutCommandEvent::type());
        m_form->show();
        // The focus timer runs from the start, which the SearchEnabled rows rely on.
        parts(*m_form).Focus().StartFocusTimer();
        m_server =
            std::make_unique<AutomationServer>(m_form->ForAutomation(), startedByBus, QDBusConnection::sessionBus());
        QString error;
        // A failed Start ends the test with its reason.
        QVERIFY2(m_server->Start(&error), qPrintable(error));
        m_client = newClient();
    }

    KeyMessageSenderFake& messages()
    {
        // Valid only because startKeyboard chose PlatformChoice::Fake; the injector cast below
        // rests on the same choice.
        return static_cast<KeyMessageSenderFake&>(*m_platform.keyMessageSender);
    }
    KeyInjectorFake& injector()
    {
        return static_cast<KeyInjectorFake&>(*m_platform.keyInjector);
    }

    // Asks the bus daemon whether any connection owns the well-known name; the keyboard gives the
    // name up while a client is attached.
    bool nameHasOwner()
    {
        return QDBusConnection::sessionBus()
            .interface()
            ->isServiceRegistered(QString::fromLatin1(AutomationTestClient::BusName))
            .value();
    }

    // Every property's value as a client reads it now; a property that cannot be read is left out.
    QVariantMap currentProperties()
    {
        // Sent through the client's own connection, so it reads exactly what any bus client reads.
        const QDBusMessage all = m_client->call(
            "GetAll", {QStringLiteral("vexpad.OrvexAutomation")}, QStringLiteral("org.freedesktop.DBus.Properties"));
        return qdbus_cast<QVariantMap>(all.arguments().value(0));
    }

    // A GDBus proxy on this keyboard that has read every property.
    std::unique_ptr<GioPropertyCache> loadedCache()
    {
        auto cache = std::make_unique<GioPropertyCache>(QDBusConnection::sessionBus().baseService());
        // Being ready is not enough: every copy must already match the keyboard and include Left,
        // which shows the proxy's initial read has been handled.
        if (!cache->waitUntilReady())
            qWarning() << "no GDBus proxy:" << cache->error();
        else if (!staleProperties(*cache, nullptr).isEmpty() || !cache->cached(QStringLiteral("Left")).isValid())
            qWarning() << "the GDBus proxy has not read the properties";
        else
            return cache;
        // Returns null after a warning; callers QVERIFY the result, so the reason stands in the
        // log.
        return nullptr;
    }

    // The properties whose copy in the GDBus proxy is not what the keyboard answers now, with both
    // values; empty when the proxy's copies are all current. A property the proxy holds no copy of
    // cannot be read stale: a client asks the keyboard for it. copy gives the proxy's copies (by default
    // the cache as it is now).
    QStringList staleProperties(const GioPropertyCache& cache, const std::function<QVariant(const QString&)>& copy)
    {
        // Lets queued PropertiesChanged signals reach the proxy before the comparison.
        cache.pump();
        const QVariantMap now = currentProperties();
        QStringList stale;
        // Walks the declared members and skips methods. A property missing from GetAll is compared
        // with an invalid QVariant, so it counts as stale whenever the proxy still holds a copy.
        for (const AutomationMember& m : AutomationMembers::all()) {
            if (m.kind != AutomationMember::Kind::Property)
                continue;
            const QVariant cached = copy ? copy(m.name) : cache.cached(m.name);
            const QVariant current = now.value(m.name);
            // Example: proxy Left 37 and keyboard 77 give "Left: cached 37, now 77". Values are
            // cut to 40 characters, so a 100000-character caption keeps the message short.
            if (cached.isValid() && cached != current) {
                stale << QStringLiteral("%1: cached %2, now %3")
                             .arg(m.name, cached.toString().left(40), current.toString().left(40));
            }
        }
        return stale;
    }

private slots:
    // Without a session bus none of the tests can run, so the whole case stops here.
    void initTestCase()
    {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        // Each test function starts on a new keyboard, server and client.
        startKeyboard();
    }

    void cleanup()
    {
        // The client goes first so its connection leaves before the server that watches it. The
        // form goes last because the server uses it.
        m_client.reset();
        m_server.reset();
        m_form.reset();
        // Options written by a test such as loadOptions must not reach the next keyboard, which
        // reads them in startKeyboard.
        QFile::remove(KeyboardOptions::userFile());
    }

    // A property set through the bus reads back through the bus and is what the keyboard holds.
    void propertyEffects_data()
    {
        // Each row holds the property name, the value sent and expected back, and a reader of the
        // same state taken straight from the form.
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<FormValue>("held");
        // clang-format off
        QTest::newRow("StupidEdit") << "StupidEdit" << QVariant(true)
            << FormValue([](TMainForm& f) { return QVariant(parts(f).Delivery().Settings().StupidEdit); });
        QTest::newRow("RepeatedSimulation") << "RepeatedSimulation" << QVariant(true)
            << FormValue([](TMainForm& f) { return QVariant(parts(f).Delivery().Settings().RepeatedSimulation); });
        QTest::newRow("AutoActivate") << "AutoActivate" << QVariant(true)
            << FormValue([](TMainForm& f) { return QVariant(parts(f).Delivery().Settings().AutoActivate); });
        QTest::newRow("SimulateKind char") << "SimulateKind" << QVariant(3)
            << FormValue([](TMainForm& f) { return QVariant(int(parts(f).Delivery().Settings().SimulateKind)); });
        // Handles are read back as int, so the check compares them in that type.
        QTest::newRow("CurrentFocusHandle") << "CurrentFocusHandle" << QVariant(1234)
            << FormValue([](TMainForm& f) { return QVariant(int(parts(f).Delivery().CurrentFocusHandle())); });
        // 2147483647 is the top of int and still round-trips; one more is refused on reading, as
        // handleOutOfRange shows.
        QTest::newRow("CurrentWindowHandle highest") << "CurrentWindowHandle" << QVariant(2147483647)
            << FormValue([](TMainForm& f) { return QVariant(int(parts(f).Delivery().CurrentWindowHandle())); });
        // SearchEnabled has no setting of its own here: it is read as whether the focus timer
        // runs.
        QTest::newRow("SearchEnabled off") << "SearchEnabled" << QVariant(false)
            << FormValue([](TMainForm& f) { return QVariant(parts(f).Focus().Timer().isActive()); });
        QTest::newRow("SmallestModeCaption") << "SmallestModeCaption" << QVariant(QStringLiteral("Zurück € ä"))
            << FormValue([](TMainForm& f) { return QVariant(parts(f).SmallModeWindows().SmallestForm().Caption()); });
        // LetterStyle 7 and 1 must map to lpsStandardUK and lpsSimple. Any other style reads as
        // -2, a value no row expects, so a wrong mapping fails the comparison.
        QTest::newRow("LetterStyle UK") << "LetterStyle" << QVariant(7)
            << FormValue([](TMainForm& f) { return QVariant(parts(f).LetterPanel()->Style() == lpsStandardUK ? 7 : -2); });
        QTest::newRow("LetterStyle simple") << "LetterStyle" << QVariant(1)
            << FormValue([](TMainForm& f) { return QVariant(parts(f).LetterPanel()->Style() == lpsSimple ? 1 : -2); });
        // SystemMenu true means the window keeps its frame, so FramelessWindowHint must be off.
        QTest::newRow("SystemMenu on") << "SystemMenu" << QVariant(true)
            << FormValue([](TMainForm& f) { return QVariant(!f.windowFlags().testFlag(Qt::FramelessWindowHint)); });
        QTest::newRow("Left") << "Left" << QVariant(37)
            << FormValue([](TMainForm& f) { return QVariant(f.geometry().x()); });
        QTest::newRow("Top") << "Top" << QVariant(41)
            << FormValue([](TMainForm& f) { return QVariant(f.geometry().y()); });
        QTest::newRow("Width") << "Width" << QVariant(555)
            << FormValue([](TMainForm& f) { return QVariant(f.geometry().width()); });
        // ClientHeight is compared with the height of the whole geometry.
        QTest::newRow("ClientHeight") << "ClientHeight" << QVariant(222)
            << FormValue([](TMainForm& f) { return QVariant(f.geometry().height()); });
        // The Small and Smallest properties move the two small-mode windows, which can be
        // positioned even while hidden.
        QTest::newRow("SmallLeft") << "SmallLeft" << QVariant(12)
            << FormValue([](TMainForm& f) { return QVariant(parts(f).SmallModeWindows().SmallForm().x()); });
        QTest::newRow("SmallClientWidth") << "SmallClientWidth" << QVariant(210)
            << FormValue([](TMainForm& f) { return QVariant(parts(f).SmallModeWindows().SmallForm().width()); });
        QTest::newRow("SmallestTop") << "SmallestTop" << QVariant(300)
            << FormValue([](TMainForm& f) { return QVariant(parts(f).SmallModeWindows().SmallestForm().y()); });
        QTest::newRow("SmallestHeight") << "SmallestHeight" << QVariant(44)
            << FormValue([](TMainForm& f) { return QVariant(parts(f).SmallModeWindows().SmallestForm().height()); });
        // clang-format on
    }

    // Three checks per row: Set succeeds, and Get returns exactly the QVariant sent, type
    // included, so an int must come back as int. Finally, the form holds that value.
    void propertyEffects()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(FormValue, held);
        QCOMPARE(AutomationTestClient::outcome(m_client->set(property, value)), QStringLiteral("ok"));
        const QDBusMessage reply = m_client->get(property);
        QCOMPARE(AutomationTestClient::outcome(reply), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::value(reply), value);
        QCOMPARE(held(*m_form), value);
    }

    // Texts a client hands over are the keyboard's 8-bit text: what Windows-1252 lacks reads back as
    // "?", on the button and in the window's title as well.
    void textsTakeTheCodePage_data()
    {
        // Each character outside Windows-1252 becomes one "?". The emoji takes two UTF-16 units
        // yet still gives a single "?" in "x?y".
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("held");
        QTest::newRow("arrow") << QStringLiteral("a→b") << QStringLiteral("a?b");
        QTest::newRow("keyboard symbol") << QStringLiteral("Zurück ⌨") << QStringLiteral("Zurück ?");
        QTest::newRow("outside the basic plane") << QStringLiteral("x😀y") << QStringLiteral("x?y");
        QTest::newRow("euro and umlauts stay") << QStringLiteral("€ äöü ß") << QStringLiteral("€ äöü ß");
    }

    void textsTakeTheCodePage()
    {
        QFETCH(QString, sent);
        QFETCH(QString, held);
        // The text crosses the bus intact and is narrowed inside the keyboard; the reads below all
        // see the narrowed text.
        QCOMPARE(AutomationTestClient::outcome(m_client->set("SmallestModeCaption", sent)), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::value(m_client->get("SmallestModeCaption")), QVariant(held));
        // Both the caption the form keeps and its window title carry the narrowed text.
        QCOMPARE(parts(*m_form).SmallModeWindows().SmallestForm().Caption(), held);
        QCOMPARE(parts(*m_form).SmallModeWindows().SmallestForm().windowTitle(), held);
    }

    // A GDBus proxy keeps its copies from the change signals alone: in the handler of a change's reply
    // it already reads the new values, of the property set and of every other one the change moved.
    void cachedReadAfterSet_data()
    {
        // An invalid value marks a method row: the member is called, not set.
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariant>("value");
        // clang-format off
        QTest::newRow("Left") << "Left" << QVariant(77);
        // The row name notes a second property the change moves; staleProperties checks every
        // property anyway.
        QTest::newRow("Width moves ClientWidth too") << "Width" << QVariant(432);
        QTest::newRow("SmallestClientHeight") << "SmallestClientHeight" << QVariant(41);
        QTest::newRow("SimulateKind") << "SimulateKind" << QVariant(3);
        QTest::newRow("StupidEdit") << "StupidEdit" << QVariant(true);
        QTest::newRow("SearchEnabled") << "SearchEnabled" << QVariant(false);
        QTest::newRow("AutoActivate") << "AutoActivate" << QVariant(true);
        QTest::newRow("SystemMenu") << "SystemMenu" << QVariant(true);
        QTest::newRow("LetterStyle") << "LetterStyle" << QVariant(8);
        QTest::newRow("CurrentWindowHandle") << "CurrentWindowHandle" << QVariant(4242);
        QTest::newRow("SmallestModeCaption") << "SmallestModeCaption" << QVariant(QStringLiteral("Zurück"));
        QTest::newRow("ClickSoundName") << "ClickSoundName" << QVariant(QStringLiteral("/tmp/klick.wav"));
        // SmallMode and MoveDown take no argument yet move properties, which the proxy must also
        // follow.
        QTest::newRow("method SmallMode") << "SmallMode" << QVariant();
        QTest::newRow("method MoveDown") << "MoveDown" << QVariant();
        // clang-format on
    }

    void cachedReadAfterSet()
    {
        QFETCH(QString, member);
        QFETCH(QVariant, value);
        // A new proxy per row, fully loaded before the change, so only change signals can bring
        // the new values to it.
        const std::unique_ptr<GioPropertyCache> cache = loadedCache();
        QVERIFY(cache);
        const QVariantMap before = currentProperties();
        // The change goes through the proxy's own connection, as a GLib program would make it; a
        // failure's text comes from GLib.
        const bool done = value.isValid() ? cache->set(member, value) : cache->call(member);
        QVERIFY2(done, qPrintable(cache->error()));
        // Guards the row itself: a change that changed nothing would let the stale check pass
        // without proving anything.
        QVERIFY2(currentProperties() != before, "the change changed nothing");
        // Compares against the snapshot taken in the reply callback, not the cache after more
        // pumping, so signals arriving late cannot hide a stale copy.
        const QStringList stale = staleProperties(*cache, [&cache](const QString& name) {
            return cache->cachedAtReply(name);
        });
        QVERIFY2(stale.isEmpty(), qPrintable(stale.join(QStringLiteral("; "))));
    }

    // Changes made in the keyboard itself (its own buttons, plug-ins, actions, the focus timer) reach
    // the proxy's copies as well.
    void cachedReadAfterKeyboardChange_data()
    {
        // The rows change the keyboard directly and nothing goes through the bus, so the proxy's
        // copies can follow only from signals the keyboard emits by itself.
        QTest::addColumn<KeyboardChange>("change");
        // clang-format off
        QTest::newRow("small mode by the side button") << KeyboardChange([](TMainForm& f) {
            QTest::mouseClick(parts(f).SideButtons().SmallButton(), Qt::LeftButton); });
        QTest::newRow("moved down by the side button") << KeyboardChange([](TMainForm& f) {
            QTest::mouseClick(parts(f).SideButtons().DownButton(), Qt::LeftButton); });
        QTest::newRow("moved and resized by the window manager") << KeyboardChange([](TMainForm& f) {
            f.setGeometry(f.geometry().adjusted(13, 7, 40, 20)); });
        QTest::newRow("small mode with a caption by a layout key") << KeyboardChange([](TMainForm& f) {
            parts(f).SmallModeWindows().EnterSmallModeWithCaption(QStringLiteral("Zurück"), true, 10, 20, 120, 40); });
        QTest::newRow("delivery kind by a plug-in") << KeyboardChange([](TMainForm& f) {
            parts(f).Delivery().SetSimulateKind(2); });
        QTest::newRow("style by the built-in-layouts window") << KeyboardChange([](TMainForm& f) {
            parts(f).Layouts().SetLetterStyle(lpsStandardUS);
            parts(f).Layouts().RefreshLayout(); });
        QTest::newRow("focus timer stopped") << KeyboardChange([](TMainForm& f) {
            parts(f).Focus().StopFocusTimer(); });
        QTest::newRow("target remembered") << KeyboardChange([](TMainForm& f) {
            parts(f).Delivery().SetCurrentWindowHandle(4711); });
        // Afterwards the handle cannot be read, as handleOutOfRange shows. The row passes only if
        // the proxy then holds no copy, because any copy would differ from the missing value.
        QTest::newRow("handle beyond a long: no copy") << KeyboardChange([](TMainForm& f) {
            parts(f).Delivery().SetCurrentFocusHandle(0x80000000ull); });
        QTest::newRow("click sound by an action") << KeyboardChange([](TMainForm& f) {
            parts(f).Feedback().SetClickSoundActive(true); });
        // A 100000-character caption carries the same expectation: no copy left in the proxy.
        QTest::newRow("caption too long to send: no copy") << KeyboardChange([](TMainForm& f) {
            parts(f).SmallModeWindows().SetSmallestModeCaption(QString(100000, QLatin1Char('x'))); });
        // clang-format on
    }

    void cachedReadAfterKeyboardChange()
    {
        QFETCH(KeyboardChange, change);
        const std::unique_ptr<GioPropertyCache> cache = loadedCache();
        QVERIFY(cache);
        const QVariantMap before = currentProperties();
        // The change runs inside the test, with the proxy already loaded.
        change(*m_form);
        QVERIFY2(currentProperties() != before, "the change changed nothing");
        QStringList stale;
        // Retried because the signals arrive over the bus later; stale keeps the last list for the
        // failure message.
        QTRY_VERIFY2((stale = staleProperties(*cache, nullptr)).isEmpty(),
                     qPrintable(stale.join(QStringLiteral("; "))));
    }

    // Methods: the reply and what the keyboard shows afterwards.
    void methodEffects_data()
    {
        // before lists calls made first. result is the reply's single argument, or invalid when
        // the method returns nothing. after and expected give what the form shows afterwards.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<FormValue>("after");
        QTest::addColumn<QVariant>("expected");
        // Encodes window visibility as three letters: K for the keyboard, S for the small form, s
        // for the smallest form, and "-" for a hidden one. For example, "--s" means only the
        // smallest window shows after SmallMode.
        const auto visible = [](TMainForm& f) {
            QString shown;
            shown += f.isVisible() ? QLatin1Char('K') : QLatin1Char('-');
            shown += parts(f).SmallModeWindows().SmallForm().isVisible() ? QLatin1Char('S') : QLatin1Char('-');
            shown += parts(f).SmallModeWindows().SmallestForm().isVisible() ? QLatin1Char('s') : QLatin1Char('-');
            return QVariant(shown);
        };
        // clang-format off
        QTest::newRow("SmallMode") << QStringList{} << "SmallMode" << QVariantList{} << QVariant()
            << FormValue(visible) << QVariant("--s");
        // Hide after SmallMode hides the smallest window too, giving "---".
        QTest::newRow("Hide") << QStringList{"SmallMode"} << "Hide" << QVariantList{} << QVariant()
            << FormValue(visible) << QVariant("---");
        // NormalMode leaves small mode without showing the keyboard; only Show, in the next row,
        // brings back "K--".
        QTest::newRow("NormalMode in small mode keeps the keyboard hidden")
            << QStringList{"SmallMode"} << "NormalMode" << QVariantList{} << QVariant()
            << FormValue(visible) << QVariant("---");
        QTest::newRow("NormalMode then Show") << QStringList{"SmallMode", "NormalMode"} << "Show" << QVariantList{}
            << QVariant() << FormValue(visible) << QVariant("K--");
        QTest::newRow("MoveUp") << QStringList{"MoveDown"} << "MoveUp" << QVariantList{} << QVariant()
            << FormValue([](TMainForm& f) { return QVariant(f.geometry().top()); }) << QVariant(screenRect().top());
        // After MoveDown the keyboard's bottom is expected one pixel above the screen's last row.
        QTest::newRow("MoveDown") << QStringList{} << "MoveDown" << QVariantList{} << QVariant()
            << FormValue([](TMainForm& f) { return QVariant(f.geometry().bottom()); }) << QVariant(screenRect().bottom() - 1);
        QTest::newRow("SmallMoveLeft") << QStringList{} << "SmallMoveLeft" << QVariantList{} << QVariant()
            << FormValue([](TMainForm& f) { return QVariant(parts(f).SmallModeWindows().SmallForm().x()); }) << QVariant(0);
        QTest::newRow("SmallMoveUp") << QStringList{} << "SmallMoveUp" << QVariantList{} << QVariant()
            << FormValue([](TMainForm& f) { return QVariant(parts(f).SmallModeWindows().SmallForm().y()); }) << QVariant(0);
        // The small form's right edge, and in the next row its bottom edge, are expected two
        // pixels short of the screen's width and height.
        QTest::newRow("SmallMoveRight") << QStringList{} << "SmallMoveRight" << QVariantList{} << QVariant()
            << FormValue([](TMainForm& f) { return QVariant(parts(f).SmallModeWindows().SmallForm().geometry().right()); })
            << QVariant(screenRect().width() - 2);
        QTest::newRow("SmallMoveDown") << QStringList{} << "SmallMoveDown" << QVariantList{} << QVariant()
            << FormValue([](TMainForm& f) { return QVariant(parts(f).SmallModeWindows().SmallForm().geometry().bottom()); })
            << QVariant(screenRect().height() - 2);
        QTest::newRow("setKeyboardLayoutByUniqueID") << QStringList{} << "setKeyboardLayoutByUniqueID"
            << QVariantList{QString::fromLatin1(BuiltInLayoutId::Demo1)} << QVariant(true)
            << FormValue([](TMainForm& f) { return QVariant(parts(f).Layouts().CurrentLayoutIndex() >= 0); }) << QVariant(true);
        // Unique IDs are compared with case: the lower-case ID answers false and no layout becomes
        // current (-1).
        QTest::newRow("setKeyboardLayoutByUniqueID in other case") << QStringList{} << "setKeyboardLayoutByUniqueID"
            << QVariantList{QString::fromLatin1(BuiltInLayoutId::Demo1).toLower()} << QVariant(false)
            << FormValue([](TMainForm& f) { return QVariant(parts(f).Layouts().CurrentLayoutIndex()); }) << QVariant(-1);
        // After a new start no listed layout is current, so the ID is empty. The reader returning
        // an invalid QVariant marks rows that check only the reply.
        QTest::newRow("getLoadedKeyboardLayoutUniqueID without a listed layout") << QStringList{}
            << "getLoadedKeyboardLayoutUniqueID" << QVariantList{} << QVariant(QString())
            << FormValue([](TMainForm&) { return QVariant(); }) << QVariant();
        QTest::newRow("isPlugInInstalled") << QStringList{} << "isPlugInInstalled"
            << QVariantList{QStringLiteral("/usr/lib/nicht-da.so")} << QVariant(false)
            << FormValue([](TMainForm&) { return QVariant(); }) << QVariant();
        // An empty name answers false. MoveDown first lets the row check that the placement is
        // still that of MoveDown afterwards.
        QTest::newRow("LoadKeyboardLayout empty name") << QStringList{"MoveDown"} << "LoadKeyboardLayout"
            << QVariantList{QString()} << QVariant(false)
            << FormValue([](TMainForm& f) { return QVariant(f.geometry().bottom()); }) << QVariant(screenRect().bottom() - 1);
        QTest::newRow("SaveKeyboardLayout empty name") << QStringList{} << "SaveKeyboardLayout"
            << QVariantList{QString()} << QVariant(false)
            << FormValue([](TMainForm&) { return QVariant(); }) << QVariant();
        // clang-format on
    }

    void methodEffects()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, method);
        QFETCH(QVariantList, args);
        QFETCH(QVariant, result);
        QFETCH(FormValue, after);
        QFETCH(QVariant, expected);
        // Each preparation step must succeed, or the row fails before its own call.
        for (const QString& step : before)
            QCOMPARE(AutomationTestClient::outcome(m_client->call(step)), QStringLiteral("ok"));
        const QDBusMessage reply = m_client->call(method, args);
        QCOMPARE(AutomationTestClient::outcome(reply), QStringLiteral("ok"));
        // A method without a result sends an empty reply; one with a result sends exactly one
        // argument.
        QCOMPARE(reply.arguments().size(), result.isValid() ? 1 : 0);
        if (result.isValid())
            QCOMPARE(AutomationTestClient::value(reply), result);
        // A posted layout command is carried out after the reply.
        QCoreApplication::sendPostedEvents(m_form.get(), TLayoutCommandEvent::type());
        QCOMPARE(after(*m_form), expected);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("error");
        const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
        const QString automation = QStringLiteral("vexpad.OrvexAutomation");
        // Wraps a value as a D-Bus variant, the form in which Properties.Set takes its third
        // argument.
        const auto v = [](const QVariant& value) {
            return QVariant::fromValue(QDBusVariant(value));
        };
        // clang-format off
        QTest::newRow("set read-only InSmallMode") << properties << "Set"
            << QVariantList{automation, "InSmallMode", v(true)} << "org.freedesktop.DBus.Error.PropertyReadOnly";
        QTest::newRow("set read-only InSmallestMode") << properties << "Set"
            << QVariantList{automation, "InSmallestMode", v(false)} << "org.freedesktop.DBus.Error.PropertyReadOnly";
        // Types are strict: an int for a Boolean, and a string or an unsigned for an int, are all
        // InvalidArgs, with no conversion.
        QTest::newRow("set a Boolean with a number") << properties << "Set"
            << QVariantList{automation, "StupidEdit", v(1)} << "org.freedesktop.DBus.Error.InvalidArgs";
        QTest::newRow("set a number with a text") << properties << "Set"
            << QVariantList{automation, "Left", v("10")} << "org.freedesktop.DBus.Error.InvalidArgs";
        QTest::newRow("set a number with an unsigned") << properties << "Set"
            << QVariantList{automation, "SimulateKind", v(3u)} << "org.freedesktop.DBus.Error.InvalidArgs";
        QTest::newRow("Get without the name") << properties << "Get"
            << QVariantList{automation} << "org.freedesktop.DBus.Error.InvalidArgs";
        QTest::newRow("method with a wrong argument") << automation << "Simulate"
            << QVariantList{42} << "org.freedesktop.DBus.Error.InvalidArgs";
        QTest::newRow("method with an extra argument") << automation << "Show"
            << QVariantList{true} << "org.freedesktop.DBus.Error.InvalidArgs";
        QTest::newRow("method without its argument") << automation << "LoadKeyboardLayout"
            << QVariantList{} << "org.freedesktop.DBus.Error.InvalidArgs";
        QTest::newRow("unknown method") << automation << "Explode"
            << QVariantList{} << "org.freedesktop.DBus.Error.UnknownMethod";
        // Member names match with case, so the lower-case spelling is unknown.
        QTest::newRow("method name in other case") << automation << "setkeyboardlayoutbyuniqueid"
            << QVariantList{"x"} << "org.freedesktop.DBus.Error.UnknownMethod";
        // A property cannot be called as a method.
        QTest::newRow("property called as method") << automation << "Left"
            << QVariantList{} << "org.freedesktop.DBus.Error.UnknownMethod";
        QTest::newRow("unknown property") << properties << "Get"
            << QVariantList{automation, "Colour"} << "org.freedesktop.DBus.Error.UnknownProperty";
        QTest::newRow("property of another interface") << properties << "Get"
            << QVariantList{"org.example.Other", "Left"} << "org.freedesktop.DBus.Error.UnknownProperty";
        QTest::newRow("unknown interface") << "org.example.Other" << "Show"
            << QVariantList{} << "org.freedesktop.DBus.Error.UnknownInterface";
        // clang-format on
    }

    // Every error row leaves the keyboard serving, with nothing changed.
    void errors()
    {
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QVariantList, args);
        QFETCH(QString, error);
        // Snapshot before the call. The checks below compare against it and against the start
        // values every fresh keyboard has.
        const QRect bounds = m_form->geometry();
        const QDBusMessage reply = m_client->call(member, args, interface);
        QCOMPARE(AutomationTestClient::outcome(reply), error);
        // Every error reply also carries a readable message.
        QVERIFY(!reply.errorMessage().isEmpty());
        QCOMPARE(m_form->geometry(), bounds);
        QVERIFY(!parts(*m_form).Delivery().Settings().StupidEdit);
        // 5 is the SimulateKind of a fresh keyboard; enumerationEdges relies on the same start
        // value.
        QCOMPARE(int(parts(*m_form).Delivery().Settings().SimulateKind), 5);
        // The server still answers a normal Get after the error.
        QCOMPARE(AutomationTestClient::value(m_client->get("InSmallMode")), QVariant(false));
    }

    void handleOutOfRange_data()
    {
        QTest::addColumn<QString>("property");
        QTest::newRow("focus") << "CurrentFocusHandle";
        QTest::newRow("window") << "CurrentWindowHandle";
    }

    // A negative handle is refused with the range error and the stored one stays; a stored handle no
    // long can hold cannot be read.
    void handleOutOfRange()
    {
        QFETCH(QString, property);
        // 77 is set first so there is a stored value the refused Set must keep.
        QCOMPARE(AutomationTestClient::outcome(m_client->set(property, 77)), QStringLiteral("ok"));
        // -1 is sent as an int; the keyboard refuses it with kErrorUnexpected and its range
        // message, and 77 stays.
        QDBusMessage reply = m_client->set(property, -1);
        QCOMPARE(AutomationTestClient::outcome(reply), kErrorUnexpected);
        QCOMPARE(reply.errorMessage(), QStringLiteral("Fehler bei Bereichsprüfung"));
        QCOMPARE(AutomationTestClient::value(m_client->get(property)), QVariant(77));

        // 2^31 does not fit the property's signed 32-bit type. It is stored directly in the
        // delivery, and reading it then fails with the same error.
        const WindowHandle big = 0x80000000ull;
        if (property == QLatin1String("CurrentFocusHandle"))
            parts(*m_form).Delivery().SetCurrentFocusHandle(big);
        else
            parts(*m_form).Delivery().SetCurrentWindowHandle(big);
        reply = m_client->get(property);
        QCOMPARE(AutomationTestClient::outcome(reply), kErrorUnexpected);
        QCOMPARE(reply.errorMessage(), QStringLiteral("Fehler bei Bereichsprüfung"));
    }

    // Values outside the enumerations succeed and change nothing; the getters answer -1 or 0 where
    // the stored value has no enumeration value.
    void enumerationEdges()
    {
        // 7 and -3 lie outside the enumeration: Set answers ok, yet the stored kind stays at 5.
        QCOMPARE(AutomationTestClient::outcome(m_client->set("SimulateKind", 7)), QStringLiteral("ok"));
        QCOMPARE(int(parts(*m_form).Delivery().Settings().SimulateKind), 5);
        QCOMPARE(AutomationTestClient::outcome(m_client->set("SimulateKind", -3)), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::value(m_client->get("SimulateKind")), QVariant(5));
        // Stored directly, 9 has no enumeration value and reads as -1.
        parts(*m_form).Delivery().SetSimulateKind(9);
        QCOMPARE(AutomationTestClient::value(m_client->get("SimulateKind")), QVariant(-1));
        // The low seven bits count.
        parts(*m_form).Delivery().SetSimulateKind(0x83);
        // 0x83 is 128 + 3; keeping the low seven bits leaves 3.
        QCOMPARE(AutomationTestClient::value(m_client->get("SimulateKind")), QVariant(3));

        // 8 selects lpsStandardUS. The styles 5, 10 and -1 then change nothing, and Get still
        // answers 8.
        QCOMPARE(AutomationTestClient::outcome(m_client->set("LetterStyle", 8)), QStringLiteral("ok"));
        QCOMPARE(parts(*m_form).LetterPanel()->Style(), lpsStandardUS);
        for (int style : {5, 10, -1}) {
            QCOMPARE(AutomationTestClient::outcome(m_client->set("LetterStyle", style)), QStringLiteral("ok"));
            QCOMPARE(parts(*m_form).LetterPanel()->Style(), lpsStandardUS);
            QCOMPARE(AutomationTestClient::value(m_client->get("LetterStyle")), QVariant(8));
        }

        const QRect bounds = m_form->geometry();
        // ScreenAlign 1 is accepted, but the keyboard keeps alignment 0 and does not move.
        QCOMPARE(AutomationTestClient::outcome(m_client->set("ScreenAlign", 1)), QStringLiteral("ok"));
        QCOMPARE(m_form->geometry(), bounds);
        QCOMPARE(parts(*m_form).Placement().CurrentAlign(), 0);
        QCOMPARE(AutomationTestClient::value(m_client->get("ScreenAlign")), QVariant(0));
    }

    // Sizes and positions no window can have are clamped; the keyboard stays usable.
    void absurdGeometry()
    {
        // Sets both ends of int on each property; every Set must answer ok however the keyboard
        // clamps the value.
        for (const char* property : {"Width", "ClientHeight", "SmallestWidth", "Left"}) {
            QCOMPARE(AutomationTestClient::outcome(m_client->set(property, 2147483647)), QStringLiteral("ok"));
            QCOMPARE(AutomationTestClient::outcome(m_client->set(property, -2147483647 - 1)), QStringLiteral("ok"));
        }
        // Normal values afterwards still take effect exactly, so the extremes left no lasting
        // state.
        QCOMPARE(AutomationTestClient::outcome(m_client->set("Width", 400)), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::outcome(m_client->set("Left", 5)), QStringLiteral("ok"));
        QCOMPARE(m_form->geometry().width(), 400);
        QCOMPARE(m_form->geometry().x(), 5);
    }

    // Every window keeps a size that can be seen and clicked, on the screen, whatever a client asks.
    void geometryStaysUsable_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("least");
        // The least sizes come from the minimum constants of the keyboard and of small mode.
        const QSize keyboard = KeyboardOptions::MinimumSize;
        const QSize small(SmallMode::MinimumSize, SmallMode::MinimumSize);
        // clang-format off
        QTest::newRow("Width -1")            << "Width"             << -1      << "keyboard" << keyboard;
        QTest::newRow("ClientHeight 0")      << "ClientHeight"      << 0       << "keyboard" << keyboard;
        QTest::newRow("Width beyond")        << "Width"             << 100000  << "keyboard" << keyboard;
        QTest::newRow("Left far left")       << "Left"              << -5000   << "keyboard" << keyboard;
        QTest::newRow("Top far below")       << "Top"               << 100000  << "keyboard" << keyboard;
        QTest::newRow("SmallestWidth -1")    << "SmallestWidth"     << -1      << "smallest" << small;
        QTest::newRow("SmallClientHeight 0") << "SmallClientHeight" << 0       << "small"    << small;
        QTest::newRow("SmallLeft far right") << "SmallLeft"         << 100000  << "small"    << small;
        // clang-format on
    }

    void geometryStaysUsable()
    {
        QFETCH(QString, property);
        QFETCH(int, value);
        QFETCH(QString, window);
        QFETCH(QSize, least);
        // Expects the keyboard's warning about correcting the window; a row that emits no such
        // warning fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("[Ff]enster .* es wird")));
        QCOMPARE(AutomationTestClient::outcome(m_client->set(property, value)), QStringLiteral("ok"));
        // Picks the widget the row names; any name other than keyboard or small means the smallest
        // form.
        QWidget& w = window == "keyboard" ? static_cast<QWidget&>(*m_form)
                     : window == "small"  ? static_cast<QWidget&>(parts(*m_form).SmallModeWindows().SmallForm())
                                          : parts(*m_form).SmallModeWindows().SmallestForm();
        const QRect screen = m_form->screen()->geometry();
        // The whole frame, decorations included, must lie on the screen.
        QVERIFY2(screen.contains(w.frameGeometry()), qPrintable(QDebug::toString(w.frameGeometry())));
        QVERIFY2(w.width() >= least.width() && w.height() >= least.height(), qPrintable(QDebug::toString(w.size())));
    }

    // Bounds given to the smallest window last only until the next small mode, which uses the stored ones.
    void smallModeUsesStoredBounds()
    {
        // The stored bounds must differ from 100, or the last check could not tell stored bounds
        // from the set ones.
        const int stored = parts(*m_form).SmallModeWindows().StoredSmallestBounds().x();
        QVERIFY(stored != 100);
        QCOMPARE(AutomationTestClient::outcome(m_client->set("SmallestLeft", 100)), QStringLiteral("ok"));
        QCOMPARE(parts(*m_form).SmallModeWindows().SmallestForm().x(), 100);
        QCOMPARE(AutomationTestClient::outcome(m_client->call("SmallMode")), QStringLiteral("ok"));
        // SmallMode from the start ends in the smallest window, not the small one.
        QCOMPARE(AutomationTestClient::value(m_client->get("InSmallestMode")), QVariant(true));
        QCOMPARE(AutomationTestClient::value(m_client->get("InSmallMode")), QVariant(false));
        QCOMPARE(AutomationTestClient::value(m_client->get("SmallestLeft")), QVariant(stored));
    }

    // The caption set by a client lasts until the next small mode, which takes the stored one.
    void smallestCaptionUntilSmallMode()
    {
        QCOMPARE(AutomationTestClient::outcome(m_client->set("SmallestModeCaption", QStringLiteral("Hallo"))),
                 QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::outcome(m_client->call("SmallMode")), QStringLiteral("ok"));
        // "Tastatur" is the stored caption the smallest window takes on entering small mode,
        // replacing "Hallo".
        QCOMPARE(AutomationTestClient::value(m_client->get("SmallestModeCaption")), QVariant("Tastatur"));
    }

    // Switched off by a client, the focus timer runs again after the next key click.
    void searchEnabledRestartsWithAClick()
    {
        QCOMPARE(AutomationTestClient::outcome(m_client->set("SearchEnabled", false)), QStringLiteral("ok"));
        QVERIFY(!parts(*m_form).Focus().Timer().isActive());
        // The first key of the first line is clicked as the panel would click it. The timer
        // restarts after the click, so the check is retried.
        TLetterModel* key = parts(*m_form).LetterPanel()->LetterLineModel()->GetLetter(0, 0);
        QVERIFY(key);
        parts(*m_form).LetterPanel()->OnLetterClickEx(parts(*m_form).LetterPanel(), key, false);
        QTRY_VERIFY(parts(*m_form).Focus().Timer().isActive());
        QCOMPARE(AutomationTestClient::value(m_client->get("SearchEnabled")), QVariant(true));
    }

    // Simulate with character messages: three characters to the remembered focus control, and both
    // flags as they were before.
    void simulateCharacterMessages()
    {
        // Kind 3 sends character messages (the "characters" row below uses it too), aimed at the
        // remembered focus handle.
        QCOMPARE(AutomationTestClient::outcome(m_client->set("SimulateKind", 3)), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::outcome(m_client->set("CurrentFocusHandle", 4711)), QStringLiteral("ok"));
        messages().clear();
        QCOMPARE(AutomationTestClient::outcome(m_client->call("Simulate", {QStringLiteral("abc")})),
                 QStringLiteral("ok"));
        // Retried because delivery runs in events after the reply; each character is one message
        // without shift.
        QTRY_COMPARE(messages().log(),
                     QStringList({"char U+0061 shift=0", "char U+0062 shift=0", "char U+0063 shift=0"}));
        for (const auto& m : messages().messages())
            QCOMPARE(m.target, WindowHandle(4711));
        QCOMPARE(AutomationTestClient::value(m_client->get("StupidEdit")), QVariant(false));
        QCOMPARE(AutomationTestClient::value(m_client->get("RepeatedSimulation")), QVariant(false));
        // The text also appears in the keyboard's own edit.
        QCOMPARE(parts(*m_form).Edit()->text(), QStringLiteral("abc"));
    }

    // A long text by messages: the reply comes when all of it has gone out (more than the mirror edit
    // holds), and a call of another client sent after it is answered before, meanwhile.
    void simulateALongTextRepliesWhenItIsOut_data()
    {
        // kind is the SimulateKind to use; messagesPerCharacter is how many messages one "a"
        // produces, two when both key down and key up are sent.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("messagesPerCharacter");
        QTest::newRow("key down") << 0 << 1;
        QTest::newRow("key up") << 1 << 1;
        QTest::newRow("key down and up") << 2 << 2;
        QTest::newRow("characters") << 3 << 1;
    }

    void simulateALongTextRepliesWhenItIsOut()
    {
        QFETCH(int, kind);
        QFETCH(int, messagesPerCharacter);
        QCOMPARE(AutomationTestClient::outcome(m_client->set("SimulateKind", kind)), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::outcome(m_client->set("CurrentFocusHandle", 4711)), QStringLiteral("ok"));
        auto other = newClient();
        messages().clear();
        // 40000 characters, more than the mirror edit holds; with kind 2 the row expects 80000
        // messages by the time of the reply.
        const int length = 40000;
        QStringList answered;
        std::size_t outAtReply = 0;
        // Asynchronous, with 60 s, twice the client's default, because the delivery takes a while.
        QDBusPendingCallWatcher simulate(m_client->callLater("Simulate", {QString(length, QLatin1Char('a'))}, 60000));
        connect(&simulate, &QDBusPendingCallWatcher::finished, this, [&] {
            answered << QStringLiteral("Simulate");
            // Counts the messages out at the moment the reply is handled, to show the reply waited
            // for all of them.
            outAtReply = messages().messages().size();
        });
        // Built by hand on the second client's connection, so it travels alongside the first
        // client's Simulate.
        QDBusMessage get = QDBusMessage::createMethodCall(other->service(),
                                                          QString::fromLatin1(AutomationTestClient::Path),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get.setArguments({QString::fromLatin1(AutomationTestClient::Interface), QStringLiteral("InSmallMode")});
        QDBusPendingCallWatcher property(other->connection().asyncCall(get));
        connect(&property, &QDBusPendingCallWatcher::finished, this, [&] {
            answered << QStringLiteral("Get");
        });
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 2, 60000);
        QVERIFY2(!simulate.isError(), qPrintable(simulate.error().message()));
        // The Get, sent after Simulate, must be answered first, so the keyboard serves other calls
        // while delivering.
        QCOMPARE(answered, (QStringList{"Get", "Simulate"}));
        QCOMPARE(outAtReply, std::size_t(length) * std::size_t(messagesPerCharacter));
        // Nothing is left in delivery after the reply.
        QVERIFY(!parts(*m_form).Delivery().isBusy());
    }

    // The keyboard closes with a Simulate still going: the client is told the text was not all sent.
    void simulateEndedByTheKeyboardsCloseFails()
    {
        QCOMPARE(AutomationTestClient::outcome(m_client->set("SimulateKind", 3)), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::outcome(m_client->set("CurrentFocusHandle", 4711)), QStringLiteral("ok"));
        messages().clear();
        // Long enough for the delivery to be still running after its first message.
        const int length = 20000;
        QDBusPendingCall pending = m_client->callLater("Simulate", {QString(length, QLatin1Char('b'))}, 60000);
        // Each step of the delivery is an event of its own: this stops at the first.
        QDeadlineTimer deadline(20000);
        // WaitForMoreEvents blocks until an event comes, so the loop does not spin; the deadline
        // bounds it.
        while (messages().messages().empty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(!messages().messages().empty());
        // ReleaseAllModifiers stops the delivery under way; the pending Simulate must then fail.
        parts(*m_form).Delivery().ReleaseAllModifiers();
        pending.waitForFinished();
        QVERIFY(pending.isError());
        QCOMPARE(pending.error().name(), QStringLiteral("vexpad.OrvexAutomation.Error.Unexpected"));
        // Fewer messages than characters show that the text was cut off.
        QVERIFY(messages().messages().size() < std::size_t(length));
    }

    // With system input the text is typed character by character; a character Windows-1252 lacks
    // arrives as "?", as any key text.
    void simulateSystemInput()
    {
        // No SimulateKind is set, so the kind of a fresh keyboard types through the key injector.
        injector().clear();
        QCOMPARE(AutomationTestClient::outcome(m_client->call("Simulate", {QStringLiteral("a€ж")})),
                 QStringLiteral("ok"));
        // "ж" is missing from Windows-1252 and becomes "?"; "€" is in it and stays.
        QCOMPARE(parts(*m_form).Edit()->text(), QStringLiteral("a€?"));
        QTRY_VERIFY(!parts(*m_form).Delivery().isBusy());
        QVERIFY2(!injector().calls().empty(), "nothing was typed");
        // Every key that was pressed was released again.
        QVERIFY(injector().heldKeys().empty());
    }

    void layoutFiles()
    {
        const QString file = m_dir.filePath(QStringLiteral("saved layout ä.vxl"));
        // The file name contains a blank and an umlaut, so the check also covers the name crossing
        // the bus intact.
        QCOMPARE(AutomationTestClient::value(m_client->call("SaveKeyboardLayout", {file})), QVariant(true));
        QVERIFY(QFile::exists(file));
        QCOMPARE(AutomationTestClient::outcome(m_client->set("LetterStyle", 1)), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::value(m_client->call("LoadKeyboardLayout", {file})), QVariant(true));
        // Loading a layout file makes the style lpsOwner, replacing the style 1 set just before.
        QCOMPARE(parts(*m_form).LetterPanel()->Style(), lpsOwner);
        // The name is the one the options gave the panel, not the file a client loaded.
        QCOMPARE(AutomationTestClient::value(m_client->call("getLoadedKeyboardLayoutName")), QVariant(QString()));
        QCOMPARE(AutomationTestClient::value(m_client->call("getLoadedKeyboardLayoutUniqueID")), QVariant(QString()));

        // A file that is not there: false, the layout stays, the placement is applied all the same.
        QCOMPARE(AutomationTestClient::value(m_client->call("LoadKeyboardLayout", {m_dir.filePath("nicht da.vxl")})),
                 QVariant(false));
        QCOMPARE(parts(*m_form).LetterPanel()->Style(), lpsOwner);
        // The folder does not exist, so the save answers false.
        QCOMPARE(AutomationTestClient::value(m_client->call("SaveKeyboardLayout", {m_dir.filePath("no/dir/x.vxl")})),
                 QVariant(false));

        // A listed layout: its id, and no file name.
        QCOMPARE(AutomationTestClient::value(
                     m_client->call("setKeyboardLayoutByUniqueID", {QString::fromLatin1(BuiltInLayoutId::Standard1)})),
                 QVariant(true));
        // The layout is applied later by a posted command, hence the retry.
        QTRY_VERIFY(parts(*m_form).Layouts().CurrentLayoutIndex() >= 0);
        QCOMPARE(AutomationTestClient::value(m_client->call("getLoadedKeyboardLayoutUniqueID")),
                 QVariant(QString::fromLatin1(BuiltInLayoutId::Standard1)));
        QCOMPARE(AutomationTestClient::value(m_client->call("getLoadedKeyboardLayoutName")), QVariant(QString()));
    }

    // An empty file name loads or saves nothing and answers false, as a missing file does, and says so
    // on standard error: the answer alone tells a script nothing of why.
    void emptyFileNameIsRefusedWithItsReason_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("reason");
        QTest::newRow("load") << "LoadKeyboardLayout"
                              << "Das Layout konnte nicht geladen werden: LoadKeyboardLayout wurde ohne Dateinamen "
                                 "aufgerufen.";
        QTest::newRow("save") << "SaveKeyboardLayout"
                              << "Das Layout konnte nicht gespeichert werden: SaveKeyboardLayout wurde ohne "
                                 "Dateinamen aufgerufen.";
    }

    void emptyFileNameIsRefusedWithItsReason()
    {
        QFETCH(QString, method);
        QFETCH(QString, reason);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(reason));
        QCOMPARE(AutomationTestClient::value(m_client->call(method, {QString()})), QVariant(false));
    }

    void loadOptions()
    {
        // Writes the user options file that LoadOptions reads; cleanup removes it again.
        QDir().mkpath(QFileInfo(KeyboardOptions::userFile()).absolutePath());
        QFile f(KeyboardOptions::userFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QString layout = m_dir.filePath(QStringLiteral("from options.vxl"));
        QVERIFY(parts(*m_form).Layouts().SaveLayoutFile(layout));
        // StupidEdit=1, SimulateKind=2 and a layout file: LoadOptions must apply all three.
        f.write("[Options]\nStupidEdit=1\nSimulateKind=2\nLetterStyle=0\nKeyboardLayoutFilename=" + layout.toUtf8()
                + "\n");
        f.close();
        QCOMPARE(AutomationTestClient::outcome(m_client->call("LoadOptions")), QStringLiteral("ok"));
        QVERIFY(parts(*m_form).Delivery().Settings().StupidEdit);
        QCOMPARE(AutomationTestClient::value(m_client->get("SimulateKind")), QVariant(2));
        // After LoadOptions the name is the options' layout file, unlike after LoadKeyboardLayout
        // in layoutFiles.
        QCOMPARE(AutomationTestClient::value(m_client->call("getLoadedKeyboardLayoutName")), QVariant(layout));
    }

    // The click sound changed at run time, in memory only.
    void clickSound()
    {
        QCOMPARE(AutomationTestClient::value(m_client->get("ClickSoundActive")), QVariant(false));
        QCOMPARE(AutomationTestClient::outcome(m_client->set("ClickSoundActive", true)), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::value(m_client->get("ClickSoundActive")), QVariant(true));
        // Only the name is stored, so no file is needed at that path.
        const QString sound = QStringLiteral("/usr/share/sounds/klick ä.wav");
        QCOMPARE(AutomationTestClient::outcome(m_client->set("ClickSoundName", sound)), QStringLiteral("ok"));
        QCOMPARE(AutomationTestClient::value(m_client->get("ClickSoundName")), QVariant(sound));
        QVERIFY(m_form->isVisible());
    }

    // About answers once the user has closed the box (closed here by a timer while the call waits).
    void aboutRepliesWhenClosed()
    {
        // Fires every 20 ms during the blocking call and accepts any visible dialog, so About can
        // answer; the client's own event loop in wait lets the timer run.
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, this, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible())
                    box->accept();
            }
        });
        closer.start();
        const QDBusMessage reply = m_client->call("About");
        QCOMPARE(AutomationTestClient::outcome(reply), QStringLiteral("ok"));
        // Closing the box leaves the keyboard shown.
        QVERIFY(m_form->isVisible());
    }

    // The listed file name compared as the plug-in list holds it: A-Z in any case, the rest exactly.
    void plugInNameComparison_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("same");
        // Only ASCII letters fold: "ä" and "Ä" differ, a trailing blank makes the names differ,
        // and an empty name matches nothing.
        QTest::newRow("equal") << "/opt/p/Plug.so"
                               << "/opt/p/Plug.so" << true;
        QTest::newRow("other letter case") << "/opt/p/Plug.so"
                                           << "/OPT/P/plug.SO" << true;
        QTest::newRow("umlaut case") << "/opt/ä/p.so"
                                     << "/opt/Ä/p.so" << false;
        QTest::newRow("longer") << "/opt/p.so"
                                << "/opt/p.so " << false;
        QTest::newRow("empty") << "/opt/p.so"
                               << "" << false;
    }
    void plugInNameComparison()
    {
        QFETCH(QString, listed);
        QFETCH(QString, asked);
        QFETCH(bool, same);
        // SameListedName is called directly, without the bus.
        QCOMPARE(TOrvexAutomation::SameListedName(listed, asked), same);
    }

    void getAllAndIntrospection()
    {
        const QDBusMessage all = m_client->call(
            "GetAll", {QStringLiteral("vexpad.OrvexAutomation")}, QStringLiteral("org.freedesktop.DBus.Properties"));
        QCOMPARE(AutomationTestClient::outcome(all), QStringLiteral("ok"));
        const QVariantMap values = qdbus_cast<QVariantMap>(all.arguments().first());
        // 33 properties in GetAll and 33 property elements in the introspection below: the two
        // lists agree.
        QCOMPARE(values.size(), 33);
        QCOMPARE(values.value("InSmallMode"), QVariant(false));

        const QDBusMessage xml =
            m_client->call("Introspect", {}, QStringLiteral("org.freedesktop.DBus.Introspectable"));
        QCOMPARE(AutomationTestClient::outcome(xml), QStringLiteral("ok"));
        const QString text = xml.arguments().first().toString();
        // Both interfaces are introspected on the same object path.
        QVERIFY(text.contains(QLatin1String("<interface name=\"vexpad.OrvexAutomation\">")));
        QVERIFY(text.contains(QLatin1String("<interface name=\"vexpad.OrvexAutomation.Server\">")));
        // Counted with a trailing blank, so only opening property tags match.
        QCOMPARE(text.count(QLatin1String("<property ")), 33);
        // 20 methods, Attach and Detach, and the standard interfaces' own.
        QVERIFY(text.contains(QLatin1String("<method name=\"setKeyboardLayoutByUniqueID\">")));
        // Argument names are part of the introspection; one argument is checked.
        QVERIFY(text.contains(QLatin1String("<arg name=\"pluginpathandname\" type=\"s\" direction=\"in\"/>")));
    }

    // A client that goes away in the middle of its calls leaves a keyboard that serves the next one.
    void clientVanishesMidCall()
    {
        auto leaving = newClient();
        // send does not wait, so the three calls may still be queued or running when the
        // connection goes.
        leaving->send("Simulate", {QStringLiteral("xyz")});
        leaving->send("LoadKeyboardLayout", {m_dir.filePath("nicht da.vxl")});
        leaving->send("SmallMode");
        leaving->disconnect();
        // The leaving client's SmallMode took effect: the smallest window is on.
        QCOMPARE(AutomationTestClient::value(m_client->get("InSmallestMode")), QVariant(true));
        // The keyboard still serves the remaining client.
        QCOMPARE(AutomationTestClient::outcome(m_client->call("Show")), QStringLiteral("ok"));
        QVERIFY(m_form->isVisible());
    }

    // Calls that come while a posted layout change waits, and one that loads a file in between: each
    // is answered, and what the keyboard reports afterwards matches what it shows.
    void callsAroundALayoutLoad()
    {
        const QString file = m_dir.filePath(QStringLiteral("between.vxl"));
        QVERIFY(parts(*m_form).Layouts().SaveLayoutFile(file));
        // Three layout changes go out without waiting. Only the Set waits, and the bus keeps the
        // order of one sender's messages, so the three are handled before it.
        m_client->send("setKeyboardLayoutByUniqueID", {QString::fromLatin1(BuiltInLayoutId::Demo1)});
        m_client->send("LoadKeyboardLayout", {file});
        m_client->send("setKeyboardLayoutByUniqueID", {QString::fromLatin1(BuiltInLayoutId::Standard1)});
        QCOMPARE(AutomationTestClient::outcome(m_client->set("LetterStyle", 8)), QStringLiteral("ok"));
        // Runs any layout command still posted, so the reported ID can be compared with what is
        // shown.
        QCoreApplication::sendPostedEvents(m_form.get(), TLayoutCommandEvent::type());
        const QVariant id = AutomationTestClient::value(m_client->call("getLoadedKeyboardLayoutUniqueID"));
        // Which load wins is not fixed here: the reported ID must match the current list entry, or
        // be empty when none is current.
        if (parts(*m_form).Layouts().CurrentLayoutIndex() >= 0)
            QCOMPARE(
                id,
                QVariant(
                    parts(*m_form).Layouts().LayoutList().at(parts(*m_form).Layouts().CurrentLayoutIndex()).UniqueId));
        else
            QCOMPARE(id, QVariant(QString()));
        // 8 when the panel shows lpsStandardUS, and 0 for any other style.
        QCOMPARE(AutomationTestClient::value(m_client->get("LetterStyle")),
                 QVariant(parts(*m_form).LetterPanel()->Style() == lpsStandardUS ? 8 : 0));
    }

    // Single use: the first client to attach gets this keyboard, which gives the name up and turns
    // every other client away while it serves; a user-started keyboard runs on when its client leaves,
    // takes the name again and serves the next client.
    void attachOnce()
    {
        // The name is claimed after Start returns, hence the retry.
        QTRY_VERIFY(nameHasOwner());
        QCOMPARE(AutomationTestClient::outcome(m_client->attach()), QStringLiteral("ok"));
        // The server records its client by the unique connection name.
        QCOMPARE(m_server->Client(), m_client->connection().baseService());
        QTRY_VERIFY(!nameHasOwner());
        // Attaching again is no error for the same client.
        QCOMPARE(AutomationTestClient::outcome(m_client->attach()), QStringLiteral("ok"));

        auto second = newClient();
        QCOMPARE(AutomationTestClient::outcome(second->attach()), QStringLiteral("vexpad.OrvexAutomation.Error.InUse"));
        // Members answer callers that did not attach.
        QCOMPARE(AutomationTestClient::value(second->get("InSmallMode")), QVariant(false));
        // Only the client lets the keyboard go.
        QCOMPARE(AutomationTestClient::outcome(second->call("Detach", {}, "vexpad.OrvexAutomation.Server")),
                 QStringLiteral("vexpad.OrvexAutomation.Error.NotAttached"));
        QCOMPARE(m_server->Client(), m_client->connection().baseService());

        // Spied to show that a user-started keyboard does not emit clientReleased when its client
        // leaves, unlike the bus-started one in busStartedKeyboardEndsOnDetach.
        QSignalSpy released(m_server.get(), &AutomationServer::clientReleased);
        m_client->disconnect();
        // The server learns of the vanished connection through the bus, some time later.
        QTRY_VERIFY(m_server->Client().isEmpty());
        QVERIFY(m_form->isVisible());
        QCOMPARE(released.size(), 0);
        QTRY_VERIFY(nameHasOwner());
        // The second client, turned away before, is now accepted.
        QCOMPARE(AutomationTestClient::outcome(second->attach()), QStringLiteral("ok"));
    }

    // Every call of the server interface gets the answer that fits, in any order of clients: steps
    // are "<client> <call> <answer>" with clients A and B; "A leaves" drops A's connection. nameOwned:
    // whether this keyboard (user-started) holds the bus name at the end.
    void serverCalls_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("nameOwned");
        const QString ok = QStringLiteral("ok");
        // clang-format off
        QTest::newRow("Detach without Attach")
            << QStringList{"A Detach NotAttached"} << true;
        QTest::newRow("Detach by a client that is not attached")
            << QStringList{"A Attach ok", "B Detach NotAttached", "A Detach ok"} << true;
        QTest::newRow("Detach twice")
            << QStringList{"A Attach ok", "A Detach ok", "A Detach NotAttached"} << true;
        QTest::newRow("Attach while another client is attached")
            << QStringList{"A Attach ok", "B Attach InUse"} << false;
        QTest::newRow("Attach again by the same client")
            << QStringList{"A Attach ok", "A Attach ok"} << false;
        QTest::newRow("new Attach after Detach")
            << QStringList{"A Attach ok", "A Detach ok", "B Attach ok", "B Detach ok", "A Attach ok"} << false;
        QTest::newRow("Attach after the client left the bus")
            << QStringList{"A Attach ok", "A leaves", "B Attach ok"} << false;
        QTest::newRow("name taken again after the client left")
            << QStringList{"A Attach ok", "A leaves"} << true;
        QTest::newRow("Attach with an argument")
            << QStringList{"A Attach(s) InvalidArgs"} << true;
        QTest::newRow("Detach with an argument")
            << QStringList{"A Attach ok", "A Detach(s) InvalidArgs"} << false;
        QTest::newRow("unknown call")
            << QStringList{"A Release UnknownMethod"} << true;
        // clang-format on
    }

    void serverCalls()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, nameOwned);
        // Each row starts from a keyboard that owns the name.
        QTRY_VERIFY(nameHasOwner());
        std::map<QString, std::unique_ptr<AutomationTestClient>> clients;
        for (const QString& step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            // Clients are made on first mention, so "A" and "B" stay the same connections across
            // steps.
            std::unique_ptr<AutomationTestClient>& client = clients[parts.at(0)];
            if (!client)
                client = newClient();
            if (parts.at(1) == QLatin1String("leaves")) {
                // Keeps the unique name before the client is destroyed, then waits until the
                // server no longer records it.
                const QString name = client->connection().baseService();
                client.reset();
                QTRY_VERIFY(m_server->Client() != name);
                continue;
            }
            QString member = parts.at(1);
            QVariantList args;
            // "(s)" means the call is sent with one string argument; for example, "Attach(s)"
            // sends Attach("x").
            if (member.endsWith(QLatin1String("(s)"))) {
                member.chop(3);
                args << QStringLiteral("x");
            }
            const QDBusMessage reply = client->call(member, args, "vexpad.OrvexAutomation.Server");
            // Compares only the last dot-separated part of the error name, such as InUse; "ok" has
            // no dot and stays as it is.
            const QString answer = AutomationTestClient::outcome(reply).section(QLatin1Char('.'), -1);
            QVERIFY2(answer == parts.at(2),
                     qPrintable(QStringLiteral("%1: %2 %3").arg(step, answer, reply.errorMessage())));
            if (answer != QLatin1String("ok"))
                QVERIFY(!reply.errorMessage().isEmpty());
        }
        // The name follows at once: the answer to Detach comes after the bus has it.
        QCOMPARE(nameHasOwner(), nameOwned);
        QVERIFY(m_form->isVisible());
    }

    // A keyboard the bus started for a client ends when that client detaches (after its reply).
    void busStartedKeyboardEndsOnDetach()
    {
        // cleanup is called by hand to drop the user-started keyboard from init; the framework's
        // own cleanup runs again afterwards.
        cleanup();
        startKeyboard(true);
        QCOMPARE(AutomationTestClient::outcome(m_client->attach()), QStringLiteral("ok"));
        QSignalSpy released(m_server.get(), &AutomationServer::clientReleased);
        QCOMPARE(AutomationTestClient::outcome(m_client->call("Detach", {}, "vexpad.OrvexAutomation.Server")),
                 QStringLiteral("ok"));
        // It serves no one else on its way out.
        auto late = newClient();
        // A client attaching right after the Detach is turned away as in use.
        QCOMPARE(AutomationTestClient::outcome(late->attach()), QStringLiteral("vexpad.OrvexAutomation.Error.InUse"));
        QTRY_COMPARE(released.size(), 1);
        // The released keyboard hides after its reply, hence the retry.
        QTRY_VERIFY(!m_form->isVisible());
        // A keyboard on its way out does not take the name again.
        QVERIFY(!nameHasOwner());
    }
};

QTEST_MAIN(TestOrvexAutomation)
#include "TestOrvexAutomation.moc"
