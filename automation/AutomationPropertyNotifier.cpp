/*
 * Watches every automation property and emits org.freedesktop.DBus.Properties.PropertiesChanged
 * when a value differs from the one last announced. Start snapshots all properties and hooks Check
 * to the event dispatcher's aboutToBlock. Check rereads them all and sends changed values and
 * invalidated names in one signal. Stop unhooks Check and forgets the snapshot.
 */
#include "automation/AutomationPropertyNotifier.h"

#include "automation/AutomationLog.h"
#include "automation/AutomationMember.h"
#include "automation/AutomationObject.h"
#include "automation/AutomationServer.h"

#include <QAbstractEventDispatcher>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include <utility>

AutomationPropertyNotifier::AutomationPropertyNotifier(TOrvexAutomation& automation,
                                                       QDBusConnection bus,
                                                       QObject* parent)
    : QObject(parent)
    , m_automation(automation)
    , m_bus(std::move(bus))
{
    // Keeps the table indices of the properties, so position i here maps to
    // members[m_properties[i]].
    const std::vector<AutomationMember>& members = AutomationMembers::all();
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].kind == AutomationMember::Kind::Property)
            m_properties.push_back(i);
    }
}

void AutomationPropertyNotifier::Start()
{
    m_announced.clear();
    for (std::size_t i = 0; i < m_properties.size(); ++i)
        m_announced.push_back(read(i));
    // Start may be called again to take a fresh snapshot without connecting Check a second time.
    if (!m_watch) {
        // Runs before every wait of the event loop, nested loops (a modal dialog) included.
        m_watch = connect(QAbstractEventDispatcher::instance(),
                          &QAbstractEventDispatcher::aboutToBlock,
                          this,
                          &AutomationPropertyNotifier::Check);
    }
}

void AutomationPropertyNotifier::Stop()
{
    disconnect(m_watch);
    m_watch = {};
    m_announced.clear();
}

std::optional<QVariant> AutomationPropertyNotifier::read(std::size_t property) const
{
    const AutomationMember& member = AutomationMembers::all()[m_properties[property]];
    try {
        QVariant value = member.call(m_automation, {});
        // A string longer than LargestSentText is treated like an unreadable value, so it is
        // reported as invalidated rather than sent.
        if (value.metaType() == QMetaType::fromType<QString>() && value.toString().size() > LargestSentText)
            return std::nullopt;
        return value;
    } catch (...) {
        // A getter that fails here fails for the client too: nothing to be cached.
        return std::nullopt;
    }
}

void AutomationPropertyNotifier::Check()
{
    // Before Start or after Stop the snapshot is empty, so nothing is checked as long as the table
    // has any properties.
    if (m_announced.size() != m_properties.size())
        return;
    QVariantMap changed;
    QStringList invalidated;
    const std::vector<AutomationMember>& members = AutomationMembers::all();
    for (std::size_t i = 0; i < m_properties.size(); ++i) {
        std::optional<QVariant> now = read(i);
        // An unreadable value that stays unreadable needs no second word either.
        if (now == m_announced[i])
            continue;
        const QString& name = members[m_properties[i]].name;
        // Readable new values go out in changed; values that have become unreadable go out only by
        // name in invalidated.
        if (now)
            changed.insert(name, *now);
        else
            invalidated.append(name);
        m_announced[i] = std::move(now);
    }
    if (changed.isEmpty() && invalidated.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(AutomationServer::ObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The signal body is the interface name, an a{sv} of changed values and an as of invalidated
    // names.
    signal << QString::fromLatin1(AutomationObject::Interface) << changed << invalidated;
    // Said once: with the bus gone, every later change would say it again.
    if (!m_bus.send(signal) && !std::exchange(m_sendFailureLogged, true))
        qCWarning(lcAutomation).noquote() << "PropertiesChanged not sent:" << m_bus.lastError().message();
}
