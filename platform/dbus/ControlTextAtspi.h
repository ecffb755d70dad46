#pragma once

#include "platform/ControlText.h"

#include <QDeadlineTimer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QDBusConnection;
class QDBusMessage;
#include <QList>
#include <QVariant>

// The focused text object of another program, reached over the AT-SPI accessibility bus: the program
// that owns the focus window is found by its process id among the programs on that bus, and the object
// with the "focused" state in its accessible tree is used through org.a11y.atspi.Text and
// org.a11y.atspi.EditableText. Programs without an accessibility bridge (or with it switched off) and
// windows without a process id answer NotSupported.
//
// Nothing is done until the first call; the bus address is asked for then. Every bus call has a short
// time-out and one request gives up after kRequestBudgetMs, so a hung program cannot freeze the caller.
class ControlTextAtspi : public ControlText
{
public:
    static constexpr int kCallTimeoutMs = 400;
    static constexpr int kRequestBudgetMs = 1200;

    // processOf: the process id that owns a window (0 when unknown).
    explicit ControlTextAtspi(std::function<qint64(WindowHandle)> processOf);
    ~ControlTextAtspi() override;

    ControlTextContent readText(WindowHandle focusWindow) override;
    PlatformResult setText(WindowHandle focusWindow, const QString& text) override;
    PlatformResult setSelection(WindowHandle focusWindow, int start, int end) override;

private:
    struct Target
    {
        QString service;
        QString path;
    };

    PlatformResult connectBus();
    std::optional<Target> focusedText(WindowHandle focusWindow, PlatformResult& why);
    std::optional<Target> findFocused(const QString& service, PlatformResult& why);
    bool isFocused(const Target& target);
    QString serviceOfProcess(qint64 pid);
    QDBusMessage call(const QString& service,
                      const QString& path,
                      const QString& interface,
                      const QString& method,
                      const QList<QVariant>& arguments = {});
    std::optional<QVariant> textProperty(const Target& target, const QString& name);

    std::function<qint64(WindowHandle)> m_processOf;
    std::unique_ptr<QDBusConnection> m_bus;
    QDeadlineTimer m_retryAfter; // after a failed connection attempt
    QDeadlineTimer m_budget;
    WindowHandle m_cachedWindow = 0;
    std::optional<Target> m_cachedTarget;
};
