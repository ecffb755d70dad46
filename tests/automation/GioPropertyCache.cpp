// Compiled with QT_NO_KEYWORDS: GLib's headers name struct members "signals".
#include "GioPropertyCache.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QVariantMap>

#include <gio/gio.h>

namespace {

constexpr const char* kPath = "/vexpad/OrvexAutomation";
constexpr const char* kInterface = "vexpad.OrvexAutomation";

// Maps a Qt value onto the three GVariant types the properties use. Anything that is neither bool
// nor int goes out as its string form, so an unsigned or a double becomes text. The result is
// floating and is taken over by g_variant_new.
GVariant* toGVariant(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<bool>())
        return g_variant_new_boolean(value.toBool());
    if (value.metaType() == QMetaType::fromType<int>())
        return g_variant_new_int32(value.toInt());
    return g_variant_new_string(value.toString().toUtf8().constData());
}

// The reverse mapping for the same three types; any other GVariant type gives an invalid QVariant,
// which callers read as no copy.
QVariant toQVariant(GVariant* value)
{
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
        return bool(g_variant_get_boolean(value));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32))
        return int(g_variant_get_int32(value));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        return QString::fromUtf8(g_variant_get_string(value, nullptr));
    return {};
}

// A snapshot of every property the proxy caches at this moment, built from its name list. The
// caller owns the returned names and frees them with g_strfreev.
QVariantMap cachedProperties(GDBusProxy* proxy)
{
    QVariantMap values;
    gchar** names = g_dbus_proxy_get_cached_property_names(proxy);
    for (gchar** name = names; name && *name; ++name) {
        GVariant* value = g_dbus_proxy_get_cached_property(proxy, *name);
        values.insert(QString::fromUtf8(*name), toQVariant(value));
        g_variant_unref(value);
    }
    g_strfreev(names);
    return values;
}

} // namespace

// State shared with the GLib callbacks through a raw pointer. It sits on the heap behind d, so its
// address stays fixed while creation or a call is pending.
struct GioPropertyCache::Private
{
    GDBusProxy* proxy = nullptr;
    // True from construction until the creation callback has run, whether creation succeeded or
    // failed.
    bool creating = true;
    // The outcome of the call waited for: set once its reply (or error) came.
    bool replied = false;
    QString callError;
    QVariantMap atReply;
    QString createError;
};

GioPropertyCache::GioPropertyCache(const QString& service)
    : d(std::make_unique<Private>())
{
    // Creation is asynchronous: its callback runs only while GLib's default main context is
    // iterated, as pump, waitUntilReady and the destructor do.
    g_dbus_proxy_new_for_bus(
        G_BUS_TYPE_SESSION,
        G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START,
        nullptr,
        service.toUtf8().constData(),
        kPath,
        kInterface,
        nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* p = static_cast<Private*>(data);
            GError* error = nullptr;
            p->proxy = g_dbus_proxy_new_for_bus_finish(result, &error);
            if (error) {
                p->createError = QString::fromUtf8(error->message);
                g_error_free(error);
            }
            p->creating = false;
        },
        d.get());
}

GioPropertyCache::~GioPropertyCache()
{
    // A creation still on its way would call back into freed memory: let it finish first.
    const QDeadlineTimer deadline(5000);
    while (d->creating && !deadline.hasExpired())
        pump();
    if (d->proxy)
        g_object_unref(d->proxy);
}

void GioPropertyCache::pump() const
{
    QCoreApplication::processEvents();
    // Dispatches what the default GLib context holds without blocking; the iteration returns false
    // once nothing was dispatched.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

bool GioPropertyCache::waitUntilReady(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (d->creating && !deadline.hasExpired())
        pump();
    // Tells a timeout (creation still running) apart from a failed creation, whose GLib message is
    // kept.
    if (!d->proxy)
        m_error = d->creating ? QStringLiteral("the proxy was not made in time") : d->createError;
    return d->proxy != nullptr;
}

QVariant GioPropertyCache::cached(const QString& property) const
{
    if (!d->proxy)
        return {};
    GVariant* value = g_dbus_proxy_get_cached_property(d->proxy, property.toUtf8().constData());
    if (!value)
        return {};
    const QVariant result = toQVariant(value);
    g_variant_unref(value);
    return result;
}

QVariant GioPropertyCache::cachedAtReply(const QString& property) const
{
    return d->atReply.value(property);
}

bool GioPropertyCache::callAndWait(const char* method, void* parameters, int timeoutMs)
{
    if (!d->proxy) {
        // The parameters may be floating; sinking and then unreffing frees them even though no
        // call consumes them.
        if (parameters)
            g_variant_unref(g_variant_ref_sink(static_cast<GVariant*>(parameters)));
        m_error = QStringLiteral("no proxy");
        return false;
    }
    // Cleared before each call, so the loop below waits for this call's callback and atReply holds
    // only its snapshot.
    d->replied = false;
    d->callError.clear();
    d->atReply.clear();
    g_dbus_proxy_call(
        d->proxy,
        method,
        static_cast<GVariant*>(parameters),
        G_DBUS_CALL_FLAGS_NONE,
        timeoutMs,
        nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* p = static_cast<Private*>(data);
            GError* error = nullptr;
            GVariant* reply = g_dbus_proxy_call_finish(G_DBUS_PROXY(source), result, &error);
            if (reply)
                g_variant_unref(reply);
            if (error) {
                p->callError = QString::fromUtf8(error->message);
                g_error_free(error);
            }
            // What a GLib program reads in its reply handler.
            p->atReply = cachedProperties(G_DBUS_PROXY(source));
            p->replied = true;
        },
        d.get());
    // One second beyond the D-Bus timeout, so GLib's own timeout error normally arrives first and
    // is reported through callError.
    const QDeadlineTimer deadline(timeoutMs + 1000);
    while (!d->replied && !deadline.hasExpired())
        pump();
    if (!d->replied) {
        m_error = QStringLiteral("no reply in time");
        return false;
    }
    m_error = d->callError;
    return m_error.isEmpty();
}

bool GioPropertyCache::set(const QString& property, const QVariant& value, int timeoutMs)
{
    // The Set body is (interface, property, variant); the tuple takes over the floating value from
    // toGVariant.
    GVariant* parameters = g_variant_new("(ssv)", kInterface, property.toUtf8().constData(), toGVariant(value));
    return callAndWait("org.freedesktop.DBus.Properties.Set", parameters, timeoutMs);
}

bool GioPropertyCache::call(const QString& method, int timeoutMs)
{
    // A null parameter makes g_dbus_proxy_call send an empty body.
    return callAndWait(method.toUtf8().constData(), nullptr, timeoutMs);
}
