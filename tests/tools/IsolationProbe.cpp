// Run by TestIsolatedRun inside run-isolated.sh, never on its own: has the run's bus start a keyboard
// ("vexpad -Embedding" from its activation file, as a client's call does), sees its window on the run's
// display, writes its own environment and the keyboard's to $ORVEX_PROBE_REPORT, and ends without
// ending the keyboard: the harness must end it. With ORVEX_PROBE_STAY set it stays until it is ended.
#include "E2eHarness.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace e2e;

namespace {

constexpr int kTimeoutMs = 30000;

bool writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// One variable a line, as /proc/<pid>/environ lists them.
QByteArray environmentOf(qint64 pid)
{
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environ.open(QIODevice::ReadOnly))
        return {};
    return environ.readAll().replace('\0', '\n');
}

} // namespace

class IsolationProbe : public QObject
{
    Q_OBJECT

private slots:
    void keyboardTheBusStarts()
    {
        const QString report = qEnvironmentVariable("ORVEX_PROBE_REPORT");
        QVERIFY2(!report.isEmpty(), "ORVEX_PROBE_REPORT names no folder");
        QVERIFY(writeFile(report + QStringLiteral("/test.env"), environmentOf(QCoreApplication::applicationPid())));

        QCOMPARE(QProcess::execute(QStringLiteral(ORVEX_BIN_DIR "/vexpad"), {QStringLiteral("-RegServer")}), 0);
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        // A slow start under load takes longer than a call's usual 25 s.
        QDBusMessage start = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                            QStringLiteral("/org/freedesktop/DBus"),
                                                            QStringLiteral("org.freedesktop.DBus"),
                                                            QStringLiteral("StartServiceByName"));
        start << QStringLiteral("vexpad.OrvexAutomation") << 0u;
        const QDBusMessage started = bus.call(start, QDBus::Block, kTimeoutMs);
        QVERIFY2(started.type() == QDBusMessage::ReplyMessage, qPrintable(started.errorMessage()));
        const qint64 keyboard = bus.interface()->servicePid(QStringLiteral("vexpad.OrvexAutomation")).value();
        QVERIFY(keyboard > 0);
        QVERIFY(writeFile(report + QStringLiteral("/keyboard.env"), environmentOf(keyboard)));
        QVERIFY(writeFile(report + QStringLiteral("/keyboard.pid"), QByteArray::number(keyboard)));

        XConnection x;
        QVERIFY(x.isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(x.findWindow(keyboard, "vexpad", QString()) != 0, kTimeoutMs);
        QVERIFY(writeFile(report + QStringLiteral("/ready"), {}));

        if (qEnvironmentVariableIsSet("ORVEX_PROBE_STAY")) {
            QEventLoop untilEnded;
            untilEnded.exec();
        }
    }
};

QTEST_GUILESS_MAIN(IsolationProbe)
#include "IsolationProbe.moc"
