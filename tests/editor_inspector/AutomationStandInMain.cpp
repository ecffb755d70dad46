// The stand-in automation service as a program, for the client's start of a keyboard when none can be
// activated. Serves one client: logs each call as a line to the file named by ORVEX_STANDIN_LOG and
// ends when its client detaches or leaves the bus. With ORVEX_STANDIN_NEVER_APPEARS set it only runs.
#include "AutomationStandIn.h"

#include <QCoreApplication>
#include <QDBusServiceWatcher>
#include <QFile>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString logName = qEnvironmentVariable("ORVEX_STANDIN_LOG");
    const auto log = [logName](const QString& line) {
        QFile f(logName);
        if (f.open(QIODevice::Append))
            f.write(line.toUtf8() + '\n');
    };
    log(QStringLiteral("started %1").arg(app.arguments().mid(1).join(QLatin1Char(' '))));
    // A keyboard stuck at start: runs, never appears on the bus.
    if (qEnvironmentVariableIsSet("ORVEX_STANDIN_NEVER_APPEARS")) {
        log(QStringLiteral("pid %1").arg(QCoreApplication::applicationPid()));
        return app.exec();
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    AutomationStandIn standIn(bus);
    standIn.SingleUse = true;
    QDBusServiceWatcher clientWatcher;
    clientWatcher.setConnection(bus);
    clientWatcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&clientWatcher, &QDBusServiceWatcher::serviceUnregistered, &app, [&] {
        log(QStringLiteral("client left"));
        app.quit();
    });
    standIn.OnCall = [&](const QString& call) {
        log(call);
        if (call == QLatin1String("Attach"))
            clientWatcher.addWatchedService(standIn.ClientName);
        if (call == QLatin1String("Detach"))
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    if (!standIn.Registered())
        return 1;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] {
        log(QStringLiteral("ended"));
    });
    return app.exec();
}
