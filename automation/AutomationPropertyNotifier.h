#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariant>

#include <optional>
#include <vector>

class TOrvexAutomation;

// Sends org.freedesktop.DBus.Properties.PropertiesChanged for the automation object whenever a property
// reads otherwise than when it was last announced, so that a caching client (a GDBus proxy) never takes
// an old value for the current one. The keyboard's state changes from many places (a client's call, a
// click on a side button, a plug-in, the focus timer, the window manager moving a window), so rather
// than have every part report, the values are compared when a call has been handled (before its reply,
// so that a client sees the signal first) and whenever the event loop has run out of work: that sees
// every change, from any source, as soon as it is made. A property whose getter fails (a handle beyond
// the range of a long) or whose text is longer than LargestSentText is announced as invalidated: the
// client reads it again when it needs it.
class AutomationPropertyNotifier : public QObject
{
    Q_OBJECT

public:
    // automation must outlive this object.
    AutomationPropertyNotifier(TOrvexAutomation& automation, QDBusConnection bus, QObject* parent = nullptr);

    // Takes the values as they are now as announced and begins to watch the event loop.
    void Start();
    // Stops watching (the keyboard closes).
    void Stop();
    // Announces every property whose value differs from the one last announced.
    void Check();

    // Sent whole below this length; a longer text is announced as invalidated.
    static constexpr qsizetype LargestSentText = 64 * 1024;

private:
    // The property's value now; none when it cannot be read.
    std::optional<QVariant> read(std::size_t property) const;

    TOrvexAutomation& m_automation;
    QDBusConnection m_bus;
    // The properties of the member table, in its order, with the values announced last.
    std::vector<std::size_t> m_properties;
    std::vector<std::optional<QVariant>> m_announced;
    QMetaObject::Connection m_watch;
    bool m_sendFailureLogged = false;
};
