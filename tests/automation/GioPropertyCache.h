#pragma once

#include <QString>
#include <QVariant>

#include <memory>

// The automation object seen through a GDBus proxy (GDBusProxy), the caching client GLib programs use:
// it reads every property once, then keeps its copies up to date from PropertiesChanged alone. What
// cached() answers is what such a program reads without asking the keyboard again.
//
// Everything runs on this thread and never blocks: the keyboard may live in the same process and must
// answer meanwhile. Waiting pumps Qt's events and GLib's default main context, bounded by a time limit.
class GioPropertyCache
{
public:
    // A proxy on the object at that bus name (a unique name, or the well-known one without starting a
    // keyboard for it).
    explicit GioPropertyCache(const QString& service);
    ~GioPropertyCache();
    GioPropertyCache(const GioPropertyCache&) = delete;
    GioPropertyCache& operator=(const GioPropertyCache&) = delete;

    // Waits until the proxy has read the properties. False (with error()) when it could not.
    bool waitUntilReady(int timeoutMs = 20000);
    // The proxy's copy of the property: a bool, an int or a QString; invalid when it holds none.
    QVariant cached(const QString& property) const;
    // Sets a property through the proxy's own connection and waits for the reply. False with error().
    bool set(const QString& property, const QVariant& value, int timeoutMs = 20000);
    // Calls a method without arguments the same way.
    bool call(const QString& method, int timeoutMs = 20000);
    // The proxy's copy of the property as it was when the reply of the last set() or call() was
    // handled: what a GLib program reads in its reply handler.
    QVariant cachedAtReply(const QString& property) const;
    // Runs what GLib and Qt have queued, without waiting.
    void pump() const;
    const QString& error() const
    {
        return m_error;
    }

private:
    struct Private;
    bool callAndWait(const char* method, void* parameters, int timeoutMs);

    std::unique_ptr<Private> d;
    QString m_error;
};
