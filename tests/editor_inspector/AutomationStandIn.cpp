/*
 * Acts as a D-Bus service for tests by answering messages on one object path through a virtual
 * object. handleMessage accepts some members of the server, automation and Properties interfaces
 * and turns each one into a call string. It records that string, then replies normally, with an
 * error, or not at all, according to Failures and Silent. The constructor takes the path and the
 * service name, and the destructor gives both up.
 */
#include "AutomationStandIn.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>

namespace {
const QString kService = QStringLiteral("vexpad.OrvexAutomation");
const QString kPath = QStringLiteral("/vexpad/OrvexAutomation");
const QString kInterface = QStringLiteral("vexpad.OrvexAutomation");
const QString kServer = QStringLiteral("vexpad.OrvexAutomation.Server");
} // namespace

AutomationStandIn::AutomationStandIn(const QDBusConnection& bus, QObject* parent)
    : QDBusVirtualObject(parent)
    , m_bus(bus)
{
    // Because of &&, the service name is only requested once the path is registered; Registered()
    // is true only when both succeed.
    m_registered = m_bus.registerVirtualObject(kPath, this) && m_bus.registerService(kService);
}

AutomationStandIn::~AutomationStandIn()
{
    m_bus.unregisterObject(kPath);
    m_bus.unregisterService(kService);
}

void AutomationStandIn::record(const QString& call)
{
    Calls << call;
    if (OnCall)
        OnCall(call);
}

bool AutomationStandIn::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString member = message.member();
    QString call = member;
    QVariantList answer;
    if (message.interface() == kServer) {
        if (member != QLatin1String("Attach") && member != QLatin1String("Detach"))
            return false;
        // Attach stores the sender's bus name, so a caller can watch that client.
        if (member == QLatin1String("Attach"))
            ClientName = message.service();
    } else if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
        const QVariantList args = message.arguments();
        // Every other Properties call is left unanswered as not handled; only Set of SystemMenu
        // with its three arguments counts.
        if (member != QLatin1String("Set") || args.size() != 3 || args.at(1).toString() != QLatin1String("SystemMenu"))
            return false;
        call = QStringLiteral("SystemMenu=%1")
                   .arg(args.at(2).value<QDBusVariant>().variant().toBool() ? QStringLiteral("true")
                                                                            : QStringLiteral("false"));
    } else if (message.interface() == kInterface) {
        if (member == QLatin1String("LoadKeyboardLayout")) {
            const QString file = message.arguments().value(0).toString();
            QFile f(file);
            // The file counts as "there" when it opens and contains TLETTERLINEMODEL( in any
            // letter case, since the whole content is upper-cased first.
            const bool there = f.open(QIODevice::ReadOnly) && f.readAll().toUpper().contains("TLETTERLINEMODEL(");
            LoadedFiles << file;
            call = QStringLiteral("LoadKeyboardLayout(%1)")
                       .arg(there ? QStringLiteral("file there") : QStringLiteral("no file"));
            answer << LoadResult;
        } else if (member != QLatin1String("NormalMode") && member != QLatin1String("Show")) {
            return false;
        }
    } else {
        return false;
    }
    record(call);
    // All SystemMenu calls share one key for Silent and Failures, whatever value they set.
    const QString key = call.startsWith(QLatin1String("SystemMenu")) ? QStringLiteral("SystemMenu") : member;
    if (Silent.contains(key))
        return true; // the caller waits for its time limit
    if (Failures.contains(key)) {
        connection.send(
            message.createErrorReply(QStringLiteral("vexpad.OrvexAutomation.Error.Failed"), Failures.value(key)));
        return true;
    }
    QDBusMessage reply = message.createReply(answer);
    connection.send(reply);
    // The name is given up only after the reply is sent, so a second client cannot attach.
    if (member == QLatin1String("Attach") && SingleUse)
        m_bus.unregisterService(kService);
    return true;
}

QString AutomationStandIn::introspect(const QString&) const
{
    return QStringLiteral(
        "<interface name=\"vexpad.OrvexAutomation\"/><interface name=\"vexpad.OrvexAutomation.Server\"/>");
}
