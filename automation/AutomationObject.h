#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <functional>

class TOrvexAutomation;
struct AutomationMember;

// Serves the automation object at its path: the methods and properties of vexpad.OrvexAutomation from
// one member table (AutomationMembers), org.freedesktop.DBus.Properties for them, and hands the calls
// of vexpad.OrvexAutomation.Server to `serverCall`. Qt's own property export cannot answer a setter
// with an error; here every call gets its exact reply: the result, InvalidArgs for wrong types,
// PropertyReadOnly, UnknownMethod/UnknownProperty, or vexpad.OrvexAutomation.Error.Unexpected with the
// message of whatever failed inside. Nothing a caller sends can throw out of here.
class AutomationObject : public QDBusVirtualObject
{
    Q_OBJECT

public:
    explicit AutomationObject(TOrvexAutomation& automation, QObject* parent = nullptr);

    // The reply to a call of vexpad.OrvexAutomation.Server (Attach, Detach).
    std::function<QDBusMessage(const QDBusMessage& call)> serverCall;
    // Runs when a call has been handled, just before its reply is sent (the change signals go first).
    std::function<void()> beforeReply;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    static constexpr const char* Interface = "vexpad.OrvexAutomation";
    static constexpr const char* ServerInterface = "vexpad.OrvexAutomation.Server";
    // The interface description, compiled in.
    static QString interfaceDescription();

private:
    QDBusMessage callMethod(const QDBusMessage& message, const QDBusConnection& connection);
    QDBusMessage callProperties(const QDBusMessage& message);
    // Runs f; returns the error reply when it threw, an invalid message otherwise.
    QDBusMessage guarded(const QDBusMessage& message, const std::function<void()>& f);

    TOrvexAutomation& m_automation;
};
