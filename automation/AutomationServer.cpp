#include "automation/AutomationServer.h"

#include "automation/AutomationError.h"
#include "automation/AutomationLog.h"
#include "automation/AutomationObject.h"
#include "automation/AutomationPropertyNotifier.h"
#include "automation/AutomationRegistration.h"
#include "keyboard/KeyboardForAutomation.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QWidget>

#include <utility>

namespace {

QDBusMessage busCall(const char* method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"),
                                          QString::fromLatin1(method));
}

} // namespace

AutomationServer::AutomationServer(const KeyboardForAutomation& keyboard, bool startedByBus, QDBusConnection bus)
    : m_keyboard(keyboard)
    , m_automation(keyboard)
    , m_startedByBus(startedByBus)
    , m_bus(std::move(bus))
{
    m_object = new AutomationObject(m_automation, this);
    m_object->serverCall = [this](const QDBusMessage& call) {
        return serverCall(call);
    };
    m_notifier = new AutomationPropertyNotifier(m_automation, m_bus, this);
    m_object->beforeReply = [this] {
        m_notifier->Check();
    };
    m_watcher = new QDBusServiceWatcher(this);
    m_watcher->setConnection(m_bus);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &AutomationServer::clientGone);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AutomationServer::ReleaseServer);
}

AutomationServer::~AutomationServer()
{
    ReleaseServer();
}

bool AutomationServer::Start(QString* error)
{
    if (!m_bus.isConnected()) {
        if (error)
            *error = tr("Keine Verbindung zum Sitzungsbus: %1").arg(m_bus.lastError().message());
        return false;
    }
    if (!m_bus.registerVirtualObject(QLatin1String(ObjectPath), m_object)) {
        if (error)
            *error = tr("Das Automatisierungsobjekt kann nicht angemeldet werden: %1").arg(m_bus.lastError().message());
        return false;
    }
    m_registered = true;
    m_notifier->Start();
    requestName();
    return true;
}

void AutomationServer::requestName()
{
    if (std::exchange(m_nameHeld, true))
        return;
    // Flags 0: queue behind a keyboard that holds the name, and never take it from one. Asked without
    // waiting; calls that come before the answer are served all the same.
    QDBusMessage request = busCall("RequestName");
    request << QString::fromLatin1(AutomationRegistration::BusName) << 0u;
    m_bus.asyncCall(request);
}

void AutomationServer::ReleaseServer()
{
    if (!m_registered)
        return;
    m_notifier->Stop();
    releaseName();
    m_bus.unregisterObject(QLatin1String(ObjectPath));
    m_registered = false;
}

void AutomationServer::releaseName()
{
    if (!std::exchange(m_nameHeld, false))
        return;
    // Also takes this keyboard out of the name's queue when it was waiting there.
    QDBusMessage release = busCall("ReleaseName");
    release << QString::fromLatin1(AutomationRegistration::BusName);
    m_bus.asyncCall(release);
}

QDBusMessage AutomationServer::serverCall(const QDBusMessage& call)
{
    const bool attach = call.member() == QLatin1String("Attach");
    const bool detach = call.member() == QLatin1String("Detach");
    if (!attach && !detach)
        return call.createErrorReply(QDBusError::UnknownMethod,
                                     tr("Die Methode \"%1\" gibt es nicht.").arg(call.member()));
    if (!call.signature().isEmpty())
        return call.createErrorReply(QDBusError::InvalidArgs, tr("%1 nimmt keine Argumente.").arg(call.member()));
    return attach ? attachCall(call) : detachCall(call);
}

QDBusMessage AutomationServer::attachCall(const QDBusMessage& call)
{
    const QString caller = call.service();
    if (caller == m_client)
        return call.createReply();
    if (!m_client.isEmpty()) {
        return call.createErrorReply(QString::fromLatin1(AutomationError::InUse),
                                     tr("Diese Tastatur bedient schon ein anderes Programm."));
    }
    if (m_ending) {
        return call.createErrorReply(QString::fromLatin1(AutomationError::InUse),
                                     tr("Diese Tastatur wird gerade beendet."));
    }
    m_client = caller;
    qCInfo(lcAutomation).noquote() << "client attached:" << caller;
    releaseName();
    m_watcher->setWatchedServices({caller});
    // A client that left before the watch began is never reported by it: ask once.
    QDBusMessage ask = busCall("NameHasOwner");
    ask << caller;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, caller] {
        pending->deleteLater();
        const QDBusPendingReply<bool> reply = *pending;
        if (reply.isValid() && !reply.value())
            clientGone(caller);
    });
    return call.createReply();
}

QDBusMessage AutomationServer::detachCall(const QDBusMessage& call)
{
    const QString caller = call.service();
    if (m_client.isEmpty()) {
        return call.createErrorReply(QString::fromLatin1(AutomationError::NotAttached),
                                     tr("An diese Tastatur ist kein Programm angebunden."));
    }
    // Only the client itself lets the keyboard go.
    if (caller != m_client) {
        return call.createErrorReply(QString::fromLatin1(AutomationError::NotAttached),
                                     tr("Diese Tastatur bedient ein anderes Programm; nur dieses kann sie freigeben."));
    }
    if (m_startedByBus) {
        // After the reply: a keyboard that ends must not take the answer with it.
        QMetaObject::invokeMethod(
            this,
            [this, caller] {
                clientGone(caller);
            },
            Qt::QueuedConnection);
    } else {
        // A keyboard the user started asks for the name again here, before the reply goes out: the bus
        // handles this connection's messages in order, so a client that reads the reply and then calls
        // the name reaches this keyboard (or one queued before it), never a newly started one.
        clientGone(caller);
    }
    return call.createReply();
}

void AutomationServer::clientGone(const QString& client)
{
    if (client.isEmpty() || client != m_client)
        return;
    qCInfo(lcAutomation).noquote() << "client released:" << client;
    m_client.clear();
    m_watcher->setWatchedServices({});
    if (!m_startedByBus) {
        if (m_registered)
            requestName();
        return;
    }
    m_ending = true;
    // The Detach reply goes out before the keyboard closes: a call to the bus after it is answered
    // only once the reply has been sent.
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(busCall("GetId")), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
        pending->deleteLater();
        emit clientReleased();
        m_keyboard.window.KeyboardWindow().close();
    });
}
