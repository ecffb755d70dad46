#include "platform/dbus/ControlTextAtspi.h"

#include "platform/PlatformLog.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QUuid>

#include <deque>

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");

// Bits of the AT-SPI state set (AtspiStateType).
constexpr int kStateFocused = 12;
constexpr int kStateShowing = 25;

// Programs with very large accessible trees are searched only this far.
constexpr int kMaxVisitedObjects = 600;
// After the accessibility bus could not be reached, try again only after this long.
constexpr int kReconnectDelayMs = 10000;

bool hasState(const QList<uint>& states, int bit)
{
    const int word = bit / 32;
    return word < states.size() && (states.at(word) & (1u << (bit % 32)));
}

struct ObjectRef
{
    QString service;
    QString path;
};

QList<ObjectRef> readObjectRefs(const QVariant& value)
{
    QList<ObjectRef> refs;
    if (!value.canConvert<QDBusArgument>())
        return refs;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(so)"))
        return refs;
    argument.beginArray();
    while (!argument.atEnd()) {
        ObjectRef ref;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> ref.service >> path;
        argument.endStructure();
        ref.path = path.path();
        refs.append(ref);
    }
    argument.endArray();
    return refs;
}

bool isOk(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

PlatformResult failure(const QDBusMessage& reply, const QString& what)
{
    return PlatformResult::failed(what + QStringLiteral(": ") + reply.errorName() + QLatin1Char(' ')
                                  + reply.errorMessage());
}

} // namespace

ControlTextAtspi::ControlTextAtspi(std::function<qint64(WindowHandle)> processOf)
    : m_processOf(std::move(processOf))
{}

ControlTextAtspi::~ControlTextAtspi()
{
    if (m_bus)
        QDBusConnection::disconnectFromBus(m_bus->name());
}

PlatformResult ControlTextAtspi::connectBus()
{
    if (m_bus && m_bus->isConnected())
        return PlatformResult::success();
    if (!m_retryAfter.hasExpired())
        return PlatformResult::notSupported(QStringLiteral("the accessibility bus is not reachable"));
    m_bus.reset();
    m_retryAfter.setRemainingTime(kReconnectDelayMs);

    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return PlatformResult::notSupported(QStringLiteral("no session bus"));
    QDBusMessage request = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
                                                          QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.a11y.Bus"),
                                                          QStringLiteral("GetAddress"));
    // The first request may start the bus launcher, which takes a moment.
    const QDBusMessage reply = session.call(request, QDBus::Block, 2 * kCallTimeoutMs);
    if (!isOk(reply) || reply.arguments().isEmpty())
        return PlatformResult::notSupported(QStringLiteral("no accessibility bus: ") + reply.errorMessage());
    const QString address = reply.arguments().constFirst().toString();
    const QString name = QStringLiteral("orvex-a11y-") + QUuid::createUuid().toString(QUuid::Id128);
    auto bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, name));
    if (!bus->isConnected()) {
        const QString why = bus->lastError().message();
        QDBusConnection::disconnectFromBus(name);
        return PlatformResult::notSupported(QStringLiteral("cannot connect to the accessibility bus: ") + why);
    }
    m_bus = std::move(bus);
    m_retryAfter = QDeadlineTimer();
    return PlatformResult::success();
}

QDBusMessage ControlTextAtspi::call(const QString& service,
                                    const QString& path,
                                    const QString& interface,
                                    const QString& method,
                                    const QList<QVariant>& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const qint64 remaining = m_budget.remainingTime();
    if (remaining == 0 || !m_bus)
        return message.createErrorReply(QDBusError::Timeout, QStringLiteral("request took too long"));
    const int timeout = remaining < 0 ? kCallTimeoutMs : static_cast<int>(std::min<qint64>(remaining, kCallTimeoutMs));
    return m_bus->call(message, QDBus::Block, timeout);
}

QString ControlTextAtspi::serviceOfProcess(qint64 pid)
{
    const QString dbus = QStringLiteral("org.freedesktop.DBus");
    const QDBusMessage names = call(dbus, QStringLiteral("/org/freedesktop/DBus"), dbus, QStringLiteral("ListNames"));
    if (!isOk(names) || names.arguments().isEmpty())
        return {};
    const QStringList list = names.arguments().constFirst().toStringList();
    for (const QString& name : list) {
        // Our own connection shares the process id of a window of this program.
        if (!name.startsWith(QLatin1Char(':')) || name == m_bus->baseService())
            continue;
        const QDBusMessage owner = call(
            dbus, QStringLiteral("/org/freedesktop/DBus"), dbus, QStringLiteral("GetConnectionUnixProcessID"), {name});
        if (isOk(owner) && !owner.arguments().isEmpty() && owner.arguments().constFirst().toLongLong() == pid)
            return name;
    }
    return {};
}

bool ControlTextAtspi::isFocused(const Target& target)
{
    const QDBusMessage state = call(target.service, target.path, kAccessible, QStringLiteral("GetState"));
    return isOk(state) && !state.arguments().isEmpty()
           && hasState(qdbus_cast<QList<uint>>(state.arguments().constFirst()), kStateFocused);
}

std::optional<ControlTextAtspi::Target> ControlTextAtspi::findFocused(const QString& service, PlatformResult& why)
{
    // Breadth first, skipping what is not on screen: the focused object is in a shown window.
    std::deque<QString> queue{kRootPath};
    int visited = 0;
    while (!queue.empty() && visited < kMaxVisitedObjects) {
        const QString path = queue.front();
        queue.pop_front();
        ++visited;
        if (path != kRootPath) {
            const QDBusMessage state = call(service, path, kAccessible, QStringLiteral("GetState"));
            if (!isOk(state)) {
                if (state.errorName() == QDBusError::errorString(QDBusError::Timeout)
                    || state.errorName() == QDBusError::errorString(QDBusError::NoReply)) {
                    why = failure(state, QStringLiteral("the program does not answer"));
                    return std::nullopt;
                }
                continue;
            }
            const QList<uint> states = qdbus_cast<QList<uint>>(state.arguments().value(0));
            if (hasState(states, kStateFocused))
                return Target{service, path};
            if (!hasState(states, kStateShowing))
                continue;
        }
        const QDBusMessage children = call(service, path, kAccessible, QStringLiteral("GetChildren"));
        if (!isOk(children)) {
            if (path == kRootPath) {
                why = failure(children, QStringLiteral("the program has no accessible objects"));
                return std::nullopt;
            }
            continue;
        }
        for (const ObjectRef& child : readObjectRefs(children.arguments().value(0))) {
            // Children of one program live on its own connection; others are embedded programs.
            if (child.service == service && child.path != kNullPath)
                queue.push_back(child.path);
        }
    }
    why = PlatformResult::failed(QStringLiteral("no focused accessible object"));
    return std::nullopt;
}

std::optional<ControlTextAtspi::Target> ControlTextAtspi::focusedText(WindowHandle focusWindow, PlatformResult& why)
{
    if (focusWindow == 0) {
        why = PlatformResult::failed(QStringLiteral("no focus window"));
        return std::nullopt;
    }
    m_budget.setRemainingTime(kRequestBudgetMs);
    why = connectBus();
    if (!why.ok())
        return std::nullopt;
    if (m_cachedTarget && m_cachedWindow == focusWindow && isFocused(*m_cachedTarget))
        return m_cachedTarget;
    m_cachedTarget.reset();

    const qint64 pid = m_processOf ? m_processOf(focusWindow) : 0;
    if (pid <= 0) {
        why = PlatformResult::notSupported(QStringLiteral("the window does not name its process"));
        return std::nullopt;
    }
    const QString service = serviceOfProcess(pid);
    if (service.isEmpty()) {
        why = PlatformResult::notSupported(QStringLiteral("process %1 is not on the accessibility bus").arg(pid));
        return std::nullopt;
    }
    std::optional<Target> target = findFocused(service, why);
    if (!target)
        return std::nullopt;
    const QDBusMessage interfaces = call(target->service, target->path, kAccessible, QStringLiteral("GetInterfaces"));
    if (!isOk(interfaces) || !interfaces.arguments().value(0).toStringList().contains(kText)) {
        why = PlatformResult::notSupported(QStringLiteral("the focused object has no text"));
        return std::nullopt;
    }
    m_cachedWindow = focusWindow;
    m_cachedTarget = target;
    why = PlatformResult::success();
    return target;
}

std::optional<QVariant> ControlTextAtspi::textProperty(const Target& target, const QString& name)
{
    const QDBusMessage reply = call(target.service,
                                    target.path,
                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"),
                                    {kText, name});
    if (!isOk(reply) || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

ControlTextContent ControlTextAtspi::readText(WindowHandle focusWindow)
{
    ControlTextContent content;
    const std::optional<Target> target = focusedText(focusWindow, content.result);
    if (!target)
        return content;
    const QDBusMessage text = call(target->service, target->path, kText, QStringLiteral("GetText"), {0, -1});
    if (!isOk(text)) {
        content.result = failure(text, QStringLiteral("cannot read the text"));
        return content;
    }
    const QString value = text.arguments().value(0).toString();
    int start = 0, end = 0;
    const QDBusMessage count = call(target->service, target->path, kText, QStringLiteral("GetNSelections"));
    if (isOk(count) && count.arguments().value(0).toInt() > 0) {
        const QDBusMessage selection = call(target->service, target->path, kText, QStringLiteral("GetSelection"), {0});
        if (!isOk(selection) || selection.arguments().size() < 2) {
            content.result = failure(selection, QStringLiteral("cannot read the selection"));
            return content;
        }
        start = selection.arguments().at(0).toInt();
        end = selection.arguments().at(1).toInt();
    } else {
        const std::optional<QVariant> caret = textProperty(*target, QStringLiteral("CaretOffset"));
        if (!caret) {
            content.result = PlatformResult::failed(QStringLiteral("cannot read the caret position"));
            return content;
        }
        start = end = caret->toInt();
    }
    content.text = value;
    content.selectionStart = std::min(start, end);
    content.selectionEnd = std::max(start, end);
    content.result = PlatformResult::success();
    return content;
}

PlatformResult ControlTextAtspi::setText(WindowHandle focusWindow, const QString& text)
{
    PlatformResult result;
    const std::optional<Target> target = focusedText(focusWindow, result);
    if (!target)
        return result;
    const QDBusMessage reply =
        call(target->service, target->path, kEditableText, QStringLiteral("SetTextContents"), {text});
    if (!isOk(reply))
        return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")
                       || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface")
                   ? PlatformResult::notSupported(QStringLiteral("the focused text is not editable"))
                   : failure(reply, QStringLiteral("cannot set the text"));
    if (!reply.arguments().value(0).toBool())
        return PlatformResult::failed(QStringLiteral("the program refused the text"));
    return PlatformResult::success();
}

PlatformResult ControlTextAtspi::setSelection(WindowHandle focusWindow, int start, int end)
{
    PlatformResult result;
    const std::optional<Target> target = focusedText(focusWindow, result);
    if (!target)
        return result;
    if (end < 0 || start < 0) {
        const std::optional<QVariant> count = textProperty(*target, QStringLiteral("CharacterCount"));
        if (!count)
            return PlatformResult::failed(QStringLiteral("cannot read the text length"));
        if (end < 0)
            end = count->toInt();
        if (start < 0)
            start = end;
    }
    QDBusMessage reply;
    if (start == end) {
        reply = call(target->service, target->path, kText, QStringLiteral("SetCaretOffset"), {start});
    } else {
        const QDBusMessage count = call(target->service, target->path, kText, QStringLiteral("GetNSelections"));
        if (isOk(count) && count.arguments().value(0).toInt() > 0)
            reply = call(target->service, target->path, kText, QStringLiteral("SetSelection"), {0, start, end});
        else
            reply = call(target->service, target->path, kText, QStringLiteral("AddSelection"), {start, end});
    }
    if (!isOk(reply))
        return failure(reply, QStringLiteral("cannot set the selection"));
    return PlatformResult::success();
}
