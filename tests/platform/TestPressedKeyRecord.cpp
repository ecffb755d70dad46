// The record of pressed keys as both sides see it: what the keyboard marks, the watcher reads through
// its own descriptor; a descriptor that is not such a record (a pipe, a plain file, a memory file that
// could still shrink) is refused rather than mapped.
#include "platform/posix/PressedKeyRecord.h"

#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

class TestPressedKeyRecord : public QObject
{
    Q_OBJECT

private slots:
    void watcherSeesWhatTheKeyboardMarks();
    void refusesWhatIsNoRecord_data();
    void refusesWhatIsNoRecord();
};

void TestPressedKeyRecord::watcherSeesWhatTheKeyboardMarks()
{
    const std::unique_ptr<PressedKeyRecord> keyboard = PressedKeyRecord::create();
    QVERIFY(keyboard);
    QVERIFY(::fcntl(keyboard->descriptor(), F_GETFD) & FD_CLOEXEC);
    const std::unique_ptr<PressedKeyRecord> watcher = PressedKeyRecord::open(::dup(keyboard->descriptor()));
    QVERIFY(watcher);
    QCOMPARE(watcher->pressed(), std::vector<std::uint32_t>{});

    keyboard->setPressed(50, true);
    keyboard->setPressed(255, true);
    keyboard->setPressed(38, true);
    keyboard->setPressed(256, true); // no such keycode
    keyboard->setPressed(38, false);
    QCOMPARE(watcher->pressed(), (std::vector<std::uint32_t>{50, 255}));
    // The watcher's view is read-only.
    watcher->setPressed(50, false);
    QCOMPARE(keyboard->pressed(), (std::vector<std::uint32_t>{50, 255}));
}

void TestPressedKeyRecord::refusesWhatIsNoRecord_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("pipe") << "pipe";
    QTest::newRow("plain file of the right size") << "file";
    QTest::newRow("unsealed memory file") << "memfd";
    QTest::newRow("closed descriptor") << "closed";
}

void TestPressedKeyRecord::refusesWhatIsNoRecord()
{
    QFETCH(QString, kind);

    int descriptor = -1;
    int pipeEnds[2] = {-1, -1};
    QTemporaryFile file;
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::pipe(pipeEnds), 0);
        descriptor = pipeEnds[0];
    } else if (kind == QLatin1String("file")) {
        QVERIFY(file.open());
        QVERIFY(file.resize(PressedKeyRecord::KeycodeCount));
        descriptor = ::dup(file.handle());
    } else if (kind == QLatin1String("memfd")) {
        descriptor = ::memfd_create("not-sealed", MFD_CLOEXEC);
        QCOMPARE(::ftruncate(descriptor, PressedKeyRecord::KeycodeCount), 0);
    } else {
        descriptor = ::dup(STDIN_FILENO);
        ::close(descriptor);
    }
    QVERIFY(!PressedKeyRecord::open(descriptor));
    if (pipeEnds[1] >= 0)
        ::close(pipeEnds[1]);
}

QTEST_GUILESS_MAIN(TestPressedKeyRecord)
#include "TestPressedKeyRecord.moc"
