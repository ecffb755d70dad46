/*
 * Serves vexpad.OrvexAutomation over D-Bus from the member table. handleMessage sorts each method
 * call by interface into callProperties, callMethod or the serverCall slot, runs beforeReply, then
 * sends the reply; delayed methods send their own reply later through the same connection. Every
 * member runs inside guarded, which turns any exception into an error reply, and argument and
 * value types are checked before a member is reached.
 */
#include "automation/AutomationObject.h"

#include "automation/AutomationError.h"
#include "automation/AutomationLog.h"
#include "automation/AutomationMember.h"
#include "automation/TOrvexAutomation.h"

#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QPointer>

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

QString errorText(const char* name)
{
    return QString::fromLatin1(name);
}

// Names the expected and the received signatures: a call of LoadKeyboardLayout with two strings
// reports "s" against "ss".
QDBusMessage invalidArgs(const QDBusMessage& message, const QString& expected)
{
    return message.createErrorReply(QDBusError::InvalidArgs,
                                    QStringLiteral("Erwartet wurden Argumente vom Typ \"%1\", erhalten \"%2\".")
                                        .arg(expected, message.signature()));
}

// Whether a value sent in a variant has the property's D-Bus type.
bool hasType(const QVariant& value, const QString& type)
{
    // Accepts only the three types the table uses, each only with its exact meta type; an int sent
    // for a "b" property, or any other type code, fails.
    if (type == QLatin1String("b"))
        return value.metaType() == QMetaType::fromType<bool>();
    if (type == QLatin1String("i"))
        return value.metaType() == QMetaType::fromType<int>();
    if (type == QLatin1String("s"))
        return value.metaType() == QMetaType::fromType<QString>();
    return false;
}

// Once the bus has answered a call sent after the reply, the reply has reached the bus: messages on
// one connection go out in order.
void afterReplyReachedBus(const QDBusConnection& connection, QObject* context, std::function<void()> then)
{
    // GetId on the bus daemon serves only as a probe. Its answer is delivered through the event
    // loop, so then never runs inside the handler that scheduled it.
    QDBusMessage probe = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("GetId"));
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(probe), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then();
    });
}

} // namespace

AutomationObject::AutomationObject(TOrvexAutomation& automation, QObject* parent)
    : QDBusVirtualObject(parent)
    , m_automation(automation)
{}

QString AutomationObject::interfaceDescription()
{
    // A resource that cannot be opened gives an empty string, which introspect then turns into an
    // empty interface list.
    QFile file(QStringLiteral(":/automation/vexpad.OrvexAutomation.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString AutomationObject::introspect(const QString&) const
{
    // Qt wraps what this returns in the node element with the standard interfaces: the interfaces only.
    static const QString interfaces = [] {
        const QString xml = interfaceDescription();
        const qsizetype begin = xml.indexOf(QLatin1String("<interface"));
        const qsizetype end = xml.lastIndexOf(QLatin1String("</interface>"));
        if (begin < 0 || end < begin)
            return QString();
        return xml.mid(begin, end + qsizetype(sizeof("</interface>") - 1) - begin) + QLatin1Char('\n');
    }();
    return interfaces;
}

bool AutomationObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    // Returning false leaves signals, replies and the Introspectable and Peer calls to Qt; every
    // other call is answered here and reported as handled.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString interface = message.interface();
    // Introspectable and Peer are Qt's.
    if (interface == QLatin1String("org.freedesktop.DBus.Introspectable")
        || interface == QLatin1String("org.freedesktop.DBus.Peer"))
        return false;

    QDBusMessage reply;
    if (interface == kPropertiesInterface) {
        reply = callProperties(message);
    } else if (interface == QLatin1String(ServerInterface)) {
        // Without a serverCall slot, the Server interface answers every call with UnknownMethod.
        reply = serverCall ? serverCall(message) : message.createErrorReply(QDBusError::UnknownMethod, QString());
    } else if (interface.isEmpty() || interface == QLatin1String(Interface)) {
        reply = callMethod(message, connection);
    } else {
        reply = message.createErrorReply(QDBusError::UnknownInterface,
                                         QStringLiteral("Unbekannte Schnittstelle \"%1\".").arg(interface));
    }
    // beforeReply runs even when no reply will be sent, as for a delayed method or a caller that
    // wants none.
    if (beforeReply)
        beforeReply();
    // An invalid reply means a delayed method will answer on its own.
    if (reply.type() != QDBusMessage::InvalidMessage && message.isReplyRequired())
        connection.send(reply);
    return true;
}

QDBusMessage AutomationObject::guarded(const QDBusMessage& message, const std::function<void()>& f)
{
    // Success yields a default-constructed message, whose type is InvalidMessage; callers test
    // that type to tell success from failure.
    try {
        f();
    } catch (const AutomationError& e) {
        return message.createErrorReply(errorText(e.name()), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        return message.createErrorReply(errorText(AutomationError::Unexpected), QString::fromUtf8(e.what()));
    } catch (...) {
        return message.createErrorReply(errorText(AutomationError::Unexpected), QStringLiteral("Unbekannter Fehler"));
    }
    return {};
}

QDBusMessage AutomationObject::callMethod(const QDBusMessage& message, const QDBusConnection& connection)
{
    const AutomationMember* member = AutomationMembers::find(message.member(), AutomationMember::Kind::Method);
    if (!member) {
        return message.createErrorReply(QDBusError::UnknownMethod,
                                        QStringLiteral("Die Methode \"%1\" gibt es nicht.").arg(message.member()));
    }
    // Signatures must match exactly, so a method without arguments refuses any argument and a text
    // method refuses anything but one string.
    if (message.signature() != member->in)
        return invalidArgs(message, member->in);
    qCDebug(lcAutomation).noquote() << "call" << member->name << "from" << message.service();

    if (member->callDelayed) {
        // The reply goes when the member says so; the handler itself returns at once.
        const QDBusMessage call = message;
        // The message is copied and the connection captured by value so the reply callback can run
        // after this handler returns. QPointer lets it skip beforeReply once this object is gone,
        // while the reply itself still goes out.
        QDBusMessage failed = guarded(message, [&] {
            member->callDelayed(
                m_automation,
                message.arguments(),
                [self = QPointer<AutomationObject>(this), call, connection](const AutomationError* failure) {
                    if (self && self->beforeReply)
                        self->beforeReply();
                    if (!call.isReplyRequired())
                        return;
                    connection.send(
                        failure ? call.createErrorReply(errorText(failure->name()), QString::fromUtf8(failure->what()))
                                : call.createReply());
                });
        });
        // failed is invalid unless callDelayed threw before returning, so normally nothing is sent
        // now and the callback answers later.
        return failed;
    }

    QVariant result;
    QDBusMessage failed = guarded(message, [&] {
        result = member->call(m_automation, message.arguments());
    });
    if (failed.type() != QDBusMessage::InvalidMessage)
        return failed;
    // afterReply is scheduled only when the call succeeded. It runs later from the event loop, and
    // anything it throws is caught and dropped because its guarded has no message to answer.
    if (member->afterReply) {
        afterReplyReachedBus(connection, this, [this, member] {
            guarded(QDBusMessage(), [&] {
                member->afterReply(m_automation);
            });
        });
    }
    return result.isValid() ? message.createReply(result) : message.createReply();
}

QDBusMessage AutomationObject::callProperties(const QDBusMessage& message)
{
    const QString name = message.member();
    const QVariantList args = message.arguments();
    // An empty interface name counts as ours.
    const auto wrongInterface = [&](const QString& interface) {
        return !interface.isEmpty() && interface != QLatin1String(Interface);
    };
    if (name == QLatin1String("GetAll")) {
        if (message.signature() != QLatin1String("s"))
            return invalidArgs(message, QStringLiteral("s"));
        QVariantMap values;
        // A foreign interface gets an empty map rather than an error.
        if (!wrongInterface(args.at(0).toString())) {
            for (const AutomationMember& m : AutomationMembers::all()) {
                if (m.kind != AutomationMember::Kind::Property)
                    continue;
                // A getter that fails (a handle out of range) leaves its property out of the answer.
                guarded(message, [&] {
                    values.insert(m.name, m.call(m_automation, {}));
                });
            }
        }
        return message.createReply(QVariant::fromValue(values));
    }
    const bool get = name == QLatin1String("Get");
    const bool set = name == QLatin1String("Set");
    if (!get && !set)
        return message.createErrorReply(QDBusError::UnknownMethod,
                                        QStringLiteral("Die Methode \"%1\" gibt es nicht.").arg(name));
    const QString expected = get ? QStringLiteral("ss") : QStringLiteral("ssv");
    if (message.signature() != expected)
        return invalidArgs(message, expected);
    const QString propertyName = args.at(1).toString();
    // A foreign interface is reported as an unknown property, the same as a name not in the table.
    const AutomationMember* member = wrongInterface(args.at(0).toString())
                                         ? nullptr
                                         : AutomationMembers::find(propertyName, AutomationMember::Kind::Property);
    if (!member) {
        return message.createErrorReply(QDBusError::UnknownProperty,
                                        QStringLiteral("Die Eigenschaft \"%1\" gibt es nicht.").arg(propertyName));
    }
    qCDebug(lcAutomation).noquote() << (get ? "get" : "set") << member->name << "from" << message.service();
    if (get) {
        QVariant value;
        QDBusMessage failed = guarded(message, [&] {
            value = member->call(m_automation, {});
        });
        if (failed.type() != QDBusMessage::InvalidMessage)
            return failed;
        // The value is wrapped in QDBusVariant so the reply's signature is "v", as Properties.Get
        // returns.
        return message.createReply(QVariant::fromValue(QDBusVariant(value)));
    }
    // Read-only is checked before the type, so a wrong-typed Set on InSmallMode still reports
    // PropertyReadOnly.
    if (member->readOnly) {
        return message.createErrorReply(
            QDBusError::PropertyReadOnly,
            QStringLiteral("Die Eigenschaft \"%1\" kann nur gelesen werden.").arg(member->name));
    }
    // The third argument arrives as a QDBusVariant, and its inner value is what hasType and the
    // setter see; setting LetterStyle to the string "1" is therefore refused with InvalidArgs.
    const QVariant value = args.at(2).value<QDBusVariant>().variant();
    if (!hasType(value, member->out)) {
        return message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("Die Eigenschaft \"%1\" hat den Typ \"%2\".").arg(member->name, member->out));
    }
    QDBusMessage failed = guarded(message, [&] {
        member->set(m_automation, value);
    });
    if (failed.type() != QDBusMessage::InvalidMessage)
        return failed;
    return message.createReply();
}
