/*
 * Sends D-Bus messages to the automation object over a private, named session-bus connection and
 * hands back each reply as a plain message. call, get and set all go through wait, which runs a
 * local event loop until the reply comes or a time limit passes. send and callLater leave any
 * waiting to the caller. attach replaces m_service with the unique name that answered, so every
 * later call goes to that keyboard. value and outcome only read replies and never touch the
 * connection.
 */
#include "AutomationTestClient.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

AutomationTestClient::AutomationTestClient(const QString& connectionName)
    : m_name(connectionName)
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
{}

AutomationTestClient::~AutomationTestClient()
{
    disconnect();
}

void AutomationTestClient::disconnect()
{
    if (m_name.isEmpty())
        return;
    // The connection closes only once no QDBusConnection refers to it any more.
    m_bus = QDBusConnection(QString());
    // std::exchange empties m_name, so a second disconnect, such as the destructor's after an
    // explicit one, returns at the check above.
    QDBusConnection::disconnectFromBus(std::exchange(m_name, QString()));
}

QDBusMessage AutomationTestClient::wait(const QDBusMessage& message)
{
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(message, TimeoutMs));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    // A fallback one second past the call's own timeout, so the loop ends even if finished never
    // arrives.
    QTimer::singleShot(TimeoutMs + 1000, &loop, &QEventLoop::quit);
    // A reply that is already in needs no loop.
    if (!watcher.isFinished())
        loop.exec();
    return watcher.reply();
}

QDBusMessage AutomationTestClient::call(const QString& member, const QVariantList& args, const QString& interface)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_service, QString::fromLatin1(Path), interface, member);
    message.setArguments(args);
    return wait(message);
}

QDBusMessage AutomationTestClient::get(const QString& property)
{
    return call(QStringLiteral("Get"),
                {QString::fromLatin1(Interface), property},
                QStringLiteral("org.freedesktop.DBus.Properties"));
}

QDBusMessage AutomationTestClient::set(const QString& property, const QVariant& value)
{
    return call(QStringLiteral("Set"),
                {QString::fromLatin1(Interface), property, QVariant::fromValue(QDBusVariant(value))},
                QStringLiteral("org.freedesktop.DBus.Properties"));
}

QDBusMessage AutomationTestClient::attach()
{
    QDBusMessage reply = call(QStringLiteral("Attach"), {}, QString::fromLatin1(ServerInterface));
    // Only a successful reply moves later calls to the sender's unique name; an error reply leaves
    // the service as it was.
    if (reply.type() == QDBusMessage::ReplyMessage)
        m_service = reply.service();
    return reply;
}

void AutomationTestClient::send(const QString& member, const QVariantList& args)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(m_service, QString::fromLatin1(Path), QString::fromLatin1(Interface), member);
    message.setArguments(args);
    m_bus.send(message);
}

QDBusPendingCall AutomationTestClient::callLater(const QString& member, const QVariantList& args, int timeoutMs)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(m_service, QString::fromLatin1(Path), QString::fromLatin1(Interface), member);
    message.setArguments(args);
    return m_bus.asyncCall(message, timeoutMs);
}

QVariant AutomationTestClient::value(const QDBusMessage& reply)
{
    if (reply.arguments().isEmpty())
        return {};
    const QVariant first = reply.arguments().first();
    // Properties.Get wraps its value in a variant; other replies give their first argument as it
    // is.
    if (first.metaType() == QMetaType::fromType<QDBusVariant>())
        return first.value<QDBusVariant>().variant();
    return first;
}

QString AutomationTestClient::outcome(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return QStringLiteral("ok");
    return reply.errorName();
}
