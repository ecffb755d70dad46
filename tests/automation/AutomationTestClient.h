#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QString>
#include <QVariant>
#include <QVariantList>

// A client of the automation interface for tests and benchmarks, on a bus connection of its own. Every
// call waits for its reply in an event loop of its own (bounded), so the keyboard may live in the same
// process and serve the call meanwhile.
class AutomationTestClient
{
public:
    // A new private connection to the session bus, named so that it can be dropped on its own.
    explicit AutomationTestClient(const QString& connectionName);
    ~AutomationTestClient();
    AutomationTestClient(const AutomationTestClient&) = delete;
    AutomationTestClient& operator=(const AutomationTestClient&) = delete;

    // Where calls go: the well-known name until Attach has answered, then the keyboard that answered.
    void setService(const QString& service)
    {
        m_service = service;
    }
    const QString& service() const
    {
        return m_service;
    }
    QDBusConnection& connection()
    {
        return m_bus;
    }

    QDBusMessage call(const QString& member,
                      const QVariantList& args = {},
                      const QString& interface = QString::fromLatin1(Interface));
    QDBusMessage get(const QString& property);
    QDBusMessage set(const QString& property, const QVariant& value);
    // Attach on the current service; on success later calls go to the keyboard that answered.
    QDBusMessage attach();
    // Sends and does not wait for the reply.
    void send(const QString& member, const QVariantList& args = {});
    // Sends; the reply (a long Simulate's comes late) arrives in the pending call.
    QDBusPendingCall callLater(const QString& member, const QVariantList& args, int timeoutMs = TimeoutMs);
    // Leaves the bus (the keyboard sees its client go).
    void disconnect();

    // The first argument of a reply, a property's value unwrapped.
    static QVariant value(const QDBusMessage& reply);
    // "ok" for a reply, else the error's name.
    static QString outcome(const QDBusMessage& reply);

    static constexpr const char* BusName = "vexpad.OrvexAutomation";
    static constexpr const char* Path = "/vexpad/OrvexAutomation";
    static constexpr const char* Interface = "vexpad.OrvexAutomation";
    static constexpr const char* ServerInterface = "vexpad.OrvexAutomation.Server";
    // Long enough for the bus to start a keyboard on a loaded machine.
    static constexpr int TimeoutMs = 30000;

private:
    QDBusMessage wait(const QDBusMessage& message);

    QString m_name;
    QDBusConnection m_bus;
    QString m_service = QString::fromLatin1(BusName);
};
