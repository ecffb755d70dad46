#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QSet>
#include <QStringList>

// A stand-in for the keyboard's automation service: answers Attach and Detach of the server interface
// and the members the editor calls, and records every call in order. What a member answers can be set:
// a failure with a message, no answer at all, the load result.
class AutomationStandIn : public QDBusVirtualObject
{
public:
    // Registers the object path and takes the well-known name on the given connection.
    explicit AutomationStandIn(const QDBusConnection& bus, QObject* parent = nullptr);
    ~AutomationStandIn() override;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

    bool Registered() const
    {
        return m_registered;
    }
    QString UniqueName() const
    {
        return m_bus.baseService();
    }

    // "Attach", "NormalMode", "SystemMenu=true", "LoadKeyboardLayout(file there)", "Show", "Detach", ...
    QStringList Calls;
    QStringList LoadedFiles;
    // The unique name of the client that attached last.
    QString ClientName;
    bool LoadResult = true;
    // Member → message of the error it answers with.
    QHash<QString, QString> Failures;
    // Members that never answer.
    QSet<QString> Silent;
    // Give up the well-known name once a client attached, as a keyboard does.
    bool SingleUse = false;
    // Called after every recorded call (the program logs them).
    std::function<void(const QString& call)> OnCall;

private:
    void record(const QString& call);

    QDBusConnection m_bus;
    bool m_registered = false;
};
