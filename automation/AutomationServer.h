#pragma once

#include "automation/TOrvexAutomation.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <memory>

class AutomationObject;
class AutomationPropertyNotifier;
struct KeyboardForAutomation;
class QDBusServiceWatcher;

// vexpad as the bus's automation server: the automation object at /vexpad/OrvexAutomation and the bus
// name vexpad.OrvexAutomation. A client that calls Attach becomes this keyboard's one client and the
// keyboard gives the name up, so that the bus hands the next client another keyboard (a queued one, or
// one it starts). When that client detaches or leaves the bus, a keyboard the bus started ends; one the
// user started asks for the name again and serves the next client, so that one-shot calls reach the
// user's keyboard rather than starting another. The name is asked for with queueing and without
// replacement: a second keyboard the user starts waits for it.
//
// Attach answers InUse while another client is attached (or a bus-started keyboard is ending); Detach
// answers NotAttached unless the caller is the attached client. The members answer callers that did not
// attach too (one-shot calls from busctl or gdbus).
class AutomationServer : public QObject
{
    Q_OBJECT

public:
    // keyboard must outlive this object.
    AutomationServer(const KeyboardForAutomation& keyboard, bool startedByBus, QDBusConnection bus);
    ~AutomationServer() override;

    // Registers the object and asks for the name. False (with *error) when the bus cannot be used; the
    // keyboard then runs without automation.
    bool Start(QString* error = nullptr);
    // Gives the object and the name up (the keyboard closes).
    void ReleaseServer();

    // The attached client's unique bus name; empty while none is attached.
    const QString& Client() const
    {
        return m_client;
    }
    TOrvexAutomation& Automation()
    {
        return m_automation;
    }

    static constexpr const char* ObjectPath = "/vexpad/OrvexAutomation";

signals:
    // The bus-started keyboard's client has gone: the keyboard ends.
    void clientReleased();

private:
    QDBusMessage serverCall(const QDBusMessage& call);
    QDBusMessage attachCall(const QDBusMessage& call);
    QDBusMessage detachCall(const QDBusMessage& call);
    void requestName();
    void releaseName();
    void clientGone(const QString& client);

    KeyboardForAutomation m_keyboard;
    TOrvexAutomation m_automation;
    bool m_startedByBus;
    QDBusConnection m_bus;
    AutomationObject* m_object = nullptr;
    AutomationPropertyNotifier* m_notifier = nullptr;
    QDBusServiceWatcher* m_watcher = nullptr;
    QString m_client;
    bool m_registered = false;
    // Asked for: owned, or waiting in the name's queue.
    bool m_nameHeld = false;
    // A keyboard the bus started has served its client and closes: it takes no other.
    bool m_ending = false;
};
