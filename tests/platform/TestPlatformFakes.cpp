/*
 * Checks that the fake platform services record exactly what they are given. The factory's Fake
 * choice must yield a fake for each service and the fixed US keymap, and an automatic choice
 * without a display must also give no real desktop. Each other test drives one fake on its own and
 * compares its text log or recorded calls against literal expectations. Those expectations cover
 * held modifiers, the window activation history, control text with its selection, and process
 * starts whose finished signal comes only once. The tests share no state: each builds its own
 * fake.
 */
#include "platform/FixedUsKeyMap.h"
#include "platform/Platform.h"
#include "platform/VirtualKeys.h"
#include "platform/fake/ControlTextFake.h"
#include "platform/fake/KeyInjectorFake.h"
#include "platform/fake/KeyMessageSenderFake.h"
#include "platform/fake/ProcessStarterFake.h"
#include "platform/fake/WindowSystemFake.h"

#include <QSignalSpy>
#include <QTest>

// The fakes are what the key delivery's tests compare against, so their records must be exact.
class TestPlatformFakes : public QObject
{
    Q_OBJECT

private slots:
    void factoryGivesFakes();
    void injectorRecordsInOrder();
    void messageSenderRecords();
    void windowSystemActivation();
    void controlText();
    void processStarter();
};

void TestPlatformFakes::factoryGivesFakes()
{
    PlatformServices services = createPlatformServices(PlatformChoice::Fake);
    QVERIFY(!services.realDesktop);
    QVERIFY(dynamic_cast<KeyInjectorFake*>(services.keyInjector.get()));
    QVERIFY(dynamic_cast<WindowSystemFake*>(services.windowSystem.get()));
    QVERIFY(dynamic_cast<KeyMessageSenderFake*>(services.keyMessageSender.get()));
    QVERIFY(dynamic_cast<ControlTextFake*>(services.controlText.get()));
    // The fixed US keymap: what the fakes' virtual keys mean.
    QVERIFY(dynamic_cast<FixedUsKeyMap*>(services.keyMap.get()));
    // No display here: automatic choice falls back to the fakes.
    QVERIFY(!createPlatformServices().realDesktop);
}

void TestPlatformFakes::injectorRecordsInOrder()
{
    KeyInjectorFake injector;
    // The log writes keys and scan codes in decimal: Shift is 16 and 0x2A is 42. A zero scan code
    // is left out of the line, as the "65 down" entry for 'A' shows.
    injector.sendKeyEvent(VirtualKey::Shift, 0x2A, KeyEventFlag::KeyDown, 0);
    injector.sendKeyEvent('A', 0, KeyEventFlag::KeyDown, 7);
    injector.sendKeyEvent(VirtualKey::LeftAlt, 0x38, KeyEventFlag::KeyDown, 0);
    // A typed character is logged as U+ with four hex digits, so € becomes "char U+20AC".
    QVERIFY(injector.typeCharacter(U'€').ok());
    // Releasing Shift takes it off the held list, so only LeftAlt is still held below.
    injector.sendKeyEvent(VirtualKey::Shift, 0x2A, KeyEventFlag::KeyUp, 0);
    QCOMPARE(injector.log(),
             QStringList({QStringLiteral("16 down scan=42"),
                          QStringLiteral("65 down"),
                          QStringLiteral("164 down scan=56"),
                          QStringLiteral("char U+20AC"),
                          QStringLiteral("16 up scan=42")}));
    // The extra info of 7 is kept in calls() even though the log line does not show it.
    QCOMPARE(injector.calls().at(1).extraInfo, std::uintptr_t(7));
    // Only modifiers are held; a character key is not.
    QCOMPARE(injector.heldKeys(), std::vector<std::uint8_t>{VirtualKey::LeftAlt});
    // Empties the held list and appends "release held" to the log.
    injector.releaseHeldKeys();
    QVERIFY(injector.heldKeys().empty());
    QCOMPARE(injector.log().constLast(), QStringLiteral("release held"));
    // The preset result answers later typeCharacter calls, so a failure can be tested without any
    // real keyboard.
    injector.setTypeCharacterResult(PlatformResult::failed(QStringLiteral("no spare key")));
    QCOMPARE(injector.typeCharacter(U'ŧ').status, PlatformResult::Status::Failed);
}

void TestPlatformFakes::messageSenderRecords()
{
    KeyMessageSenderFake sender;
    // The first argument is the target window and the third the shift state; 'A' is logged as 65.
    sender.postKeyDown(0x10, 'A', 1);
    sender.postKeyUp(0x10, 'A', 1);
    sender.postCharacter(0x10, U'a', 0);
    QCOMPARE(sender.log(),
             QStringList({QStringLiteral("keydown 65 shift=1"),
                          QStringLiteral("keyup 65 shift=1"),
                          QStringLiteral("char U+0061 shift=0")}));
    // messages() keeps the target window, which the log lines leave out.
    QCOMPARE(sender.messages().front().target, WindowHandle(0x10));
}

void TestPlatformFakes::windowSystemActivation()
{
    WindowSystemFake windows;
    // Window 1 gets process id 42 and two strings; window 2 is added with no info.
    windows.addWindow(1, {42, QStringLiteral("Editor"), QStringLiteral("editor")});
    windows.addWindow(2);
    windows.setForegroundWindow(2);
    windows.setFocusWindow(2);
    // A successful activation moves both foreground and focus from window 2 to window 1.
    QVERIFY(windows.activateWindow(1).ok());
    QCOMPARE(windows.foregroundWindow(), WindowHandle(1));
    QCOMPARE(windows.focusWindow(), WindowHandle(1));
    QCOMPARE(windows.windowInfo(1).processId, 42);
    windows.removeWindow(1);
    QCOMPARE(windows.activateWindow(1).status, PlatformResult::Status::Failed);
    // The failed activation of the removed window is still recorded, so both attempts appear.
    QCOMPARE(windows.activations(), (std::vector<WindowHandle>{1, 1}));
}

void TestPlatformFakes::controlText()
{
    ControlTextFake text;
    // An unknown control refuses both reading and writing, yet the refused setText is still logged
    // as "settext x".
    QCOMPARE(text.readText(5).result.status, PlatformResult::Status::NotSupported);
    QCOMPARE(text.setText(5, QStringLiteral("x")).status, PlatformResult::Status::NotSupported);
    text.setControl(5, QStringLiteral("Hallo"), 1, 3);
    ControlTextContent content = text.readText(5);
    QVERIFY(content.result.ok());
    QCOMPARE(content.text, QStringLiteral("Hallo"));
    QCOMPARE(content.selectionStart, 1);
    QCOMPARE(content.selectionEnd, 3);
    QVERIFY(text.setText(5, QStringLiteral("Welt")).ok());
    // An end of -1 is taken as the text's length: "Welt" has 4 characters, so the selection
    // becomes 2 to 4, while the log keeps the -1 as passed.
    QVERIFY(text.setSelection(5, 2, -1).ok());
    content = text.readText(5);
    QCOMPARE(content.text, QStringLiteral("Welt"));
    QCOMPARE(content.selectionStart, 2);
    QCOMPARE(content.selectionEnd, 4);
    QCOMPARE(text.log(),
             QStringList({QStringLiteral("settext x"), QStringLiteral("settext Welt"), QStringLiteral("setsel 2 -1")}));
}

void TestPlatformFakes::processStarter()
{
    ProcessStarterFake starter;
    QSignalSpy finished(&starter, &ProcessStarter::finished);
    const ProcessStarter::Started first = starter.start(QStringLiteral("prog"), {QStringLiteral("a b")}, {});
    // From here on, starts fail and get handle 0, but they are still recorded in starts().
    starter.setStartResult(PlatformResult::failed(QStringLiteral("missing")));
    const ProcessStarter::Started refused = starter.start(QStringLiteral("other"), {}, QStringLiteral("/tmp"));
    QVERIFY(first.result.ok());
    QVERIFY(first.handle != 0);
    QCOMPARE(refused.handle, ProcessStarter::Handle(0));
    QCOMPARE(starter.starts().size(), std::size_t(2));
    QCOMPARE(starter.starts().front(), (ProcessStarterFake::Start{"prog", {"a b"}, {}, first.handle}));
    QVERIFY(starter.isRunning(first.handle));

    // end() only logs the request; the program counts as running until finish() is called.
    starter.end(first.handle);
    QCOMPARE(starter.ends(), QStringList(QStringLiteral("end %1").arg(first.handle)));
    QVERIFY(starter.isRunning(first.handle));
    starter.finish(first.handle, ProcessStarter::Outcome::Crashed, 0);
    // The second finish is ignored: one signal, carrying the first outcome, Crashed.
    starter.finish(first.handle, ProcessStarter::Outcome::Exited, 0); // only once
    QCOMPARE(finished.size(), 1);
    // The signal carries the handle at index 0 and the outcome at index 1.
    QCOMPARE(finished.at(0).at(1).value<ProcessStarter::Outcome>(), ProcessStarter::Outcome::Crashed);
    QVERIFY(!starter.isRunning(first.handle));
}

QTEST_GUILESS_MAIN(TestPlatformFakes)
#include "TestPlatformFakes.moc"
