/*
 * Connects to the on-screen keyboard's automation service over D-Bus and forwards calls to it
 * asynchronously, reporting each outcome through a callback that gets an empty string on success
 * or a German error text. Connect queues its callback and sends Attach; when the bus has no
 * keyboard, it starts the keyboard program once, waits for the service name to appear or for a
 * timeout, and attaches again, after which finishConnect answers every queued callback together.
 * m_connectNumber tags each attempt, so an Attach reply that arrives after Disconnect is
 * recognised and its attachment is undone. Member calls pass through callMember, which connects
 * first when needed, and send, which addresses them to the sender of the Attach reply.
 */
#include "editor/inspector/TOrvexAutomationClient.h"

#include "editor/inspector/OrvexAutomationNames.h"
#include "platform/posix/ProgramSearchPath.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <sys/types.h>

namespace vexedit {

namespace {

// The bus's own errors come with English texts: the user reads German ones. Their names stay in the
// text, where they tell a helper what happened.
QString busErrorText(const QDBusError& error)
{
    const QString name = error.name();
    // Spawn errors are matched by name before the switch, whatever type they carry.
    if (name.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn.")))
        return QStringLiteral("Fehler bei der Ausführung des Servers");
    switch (error.type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return QStringLiteral("Der Server antwortet nicht");
    case QDBusError::ServiceUnknown:
        return QStringLiteral("Der Server ist nicht mehr erreichbar");
    case QDBusError::Disconnected:
        return QStringLiteral("Keine Verbindung zum Sitzungsbus");
    case QDBusError::AccessDenied:
        return QStringLiteral("Zugriff verweigert");
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownProperty:
    case QDBusError::InvalidArgs:
        // The bus name of the error stays in the text, so an unknown or mismatched member can be
        // told apart.
        return QStringLiteral("Der Server kennt diesen Aufruf nicht (%1)").arg(name);
    default:
        // This name is not among the types handled above, so it is checked by name and reported
        // like ServiceUnknown.
        if (name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            return QStringLiteral("Der Server ist nicht mehr erreichbar");
        return QStringLiteral("Fehler bei der Verbindung zum Server (%1)").arg(name);
    }
}

// What the keyboard said went wrong: its message without trailing blanks, control characters and full
// stops (the message box adds its own punctuation); the error's name when it sent no message. Errors of
// the bus itself in German (busErrorText).
QString errorText(const QDBusError& error)
{
    // Only errors whose names lie under the service's own prefix come from the keyboard; all
    // others get busErrorText.
    if (!error.name().startsWith(OrvexAutomationNames::Service + QLatin1Char('.')))
        return busErrorText(error);
    QString text = error.message();
    qsizetype end = text.size();
    // Trims from the end backwards. For example, a message ending in a full stop and a line feed
    // loses both, and a message made only of such characters becomes empty.
    while (end > 0) {
        const QChar c = text.at(end - 1);
        if (!c.isSpace() && c.category() != QChar::Other_Control && c != QLatin1Char('.'))
            break;
        --end;
    }
    text.truncate(end);
    // An empty trimmed message falls back to the error's name, so the caller never receives an
    // empty string as an error.
    return text.isEmpty() ? error.name() : text;
}

QString classError(const QString& text)
{
    return QStringLiteral("%1, ClassID: %2").arg(text, OrvexAutomationNames::ClassId);
}

// No keyboard is on the bus, and the bus has none to start, or started one that failed: one that does
// not find the display (a bus that was not told it) ends at once.
bool busHasNoKeyboard(const QDBusError& error)
{
    // Spawn errors count too, so a keyboard started by the bus that failed at once leads to a
    // start by this program.
    return error.type() == QDBusError::ServiceUnknown
           || error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
           || error.name().startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

} // namespace

TOrvexAutomationClient::TOrvexAutomationClient(QObject* parent)
    : TOrvexAutomationClient(QDBusConnection::sessionBus(), parent)
{}

TOrvexAutomationClient::TOrvexAutomationClient(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{}

TOrvexAutomationClient::~TOrvexAutomationClient()
{
    Disconnect();
}

void TOrvexAutomationClient::Connect(Done done)
{
    // Already attached: the callback runs synchronously with no error, and no message is sent.
    if (Connected()) {
        if (done)
            done(QString());
        return;
    }
    m_connectWaiters.push_back(std::move(done));
    // A second Connect during an attempt only waits for that same attempt; its callback is
    // answered by the same finishConnect.
    if (m_connecting)
        return;
    m_connecting = true;
    // Reset per attempt, so each attempt may start the keyboard program at most once.
    m_startedKeyboard = false;
    // Makes replies belonging to earlier attempts recognisable as stale in attach().
    ++m_connectNumber;
    attach();
}

void TOrvexAutomationClient::attach()
{
    QDBusMessage call = QDBusMessage::createMethodCall(OrvexAutomationNames::Service,
                                                       OrvexAutomationNames::Path,
                                                       OrvexAutomationNames::ServerInterface,
                                                       QStringLiteral("Attach"));
    // Captured by value, so the reply handler can compare it with the attempt current when the
    // reply arrives.
    const quint64 number = m_connectNumber;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, CallTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, number] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        // Disconnect increments m_connectNumber while an attempt runs, so a reply that arrives
        // afterwards belongs to no caller.
        if (number != m_connectNumber) {
            // Abandoned by a disconnect: a keyboard that took us anyway is given back at once.
            if (reply.type() == QDBusMessage::ReplyMessage) {
                m_bus.send(QDBusMessage::createMethodCall(reply.service(),
                                                          OrvexAutomationNames::Path,
                                                          OrvexAutomationNames::ServerInterface,
                                                          QStringLiteral("Detach")));
            }
            return;
        }
        if (reply.type() == QDBusMessage::ReplyMessage) {
            // Stores the sender of the reply, which send() uses as the destination of every later
            // call.
            m_server = reply.service();
            finishConnect(QString());
            return;
        }
        const QDBusError error(reply);
        // The keyboard is then started here, with this program's display.
        if (busHasNoKeyboard(error) && !m_startedKeyboard) {
            startKeyboard();
            return;
        }
        finishConnect(classError(errorText(error)));
    });
}

void TOrvexAutomationClient::startKeyboard()
{
    // Set before anything can fail, so the attach that follows a registration cannot lead to a
    // second start.
    m_startedKeyboard = true;
    const QString program = keyboardProgram();
    if (program.isEmpty()) {
        // No usable program was found, so the attempt fails without any process being started.
        finishConnect(classError(QStringLiteral("Klasse nicht registriert")));
        return;
    }
    // Watch before starting, so that the name cannot appear unseen in between.
    m_startWatcher =
        new QDBusServiceWatcher(OrvexAutomationNames::Service, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    // Once the name appears, the pid is cleared so that endStartedKeyboard can no longer stop the
    // keyboard that now serves; Attach is then sent again under the same attempt number.
    connect(m_startWatcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        m_startedPid = 0;
        stopWaitingForStart();
        attach();
    });
    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    // The program ran but never took the name within StartTimeout: it is stopped and the attempt
    // fails.
    connect(m_startTimer, &QTimer::timeout, this, [this] {
        endStartedKeyboard();
        stopWaitingForStart();
        finishConnect(classError(QStringLiteral("Fehler bei der Ausführung des Servers")));
    });
    m_startTimer->start(StartTimeout);
    // An argument vector, never a shell. Once attached, the keyboard ends on its own when this client
    // leaves it.
    if (!QProcess::startDetached(program, {QStringLiteral("-Embedding")}, QString(), &m_startedPid)) {
        m_startedPid = 0;
        stopWaitingForStart();
        finishConnect(classError(QStringLiteral("Fehler bei der Ausführung des Servers")));
    }
}

void TOrvexAutomationClient::endStartedKeyboard()
{
    // A program that never took the name (an older keyboard without automation, one stuck at start)
    // would otherwise stay on the screen after every try.
    if (m_startedPid > 0)
        ::kill(static_cast<pid_t>(m_startedPid), SIGTERM);
    m_startedPid = 0;
}

void TOrvexAutomationClient::stopWaitingForStart()
{
    // deleteLater rather than delete, because this is also called from the watcher's and the
    // timer's own signal handlers.
    if (m_startWatcher)
        m_startWatcher->deleteLater();
    if (m_startTimer)
        m_startTimer->deleteLater();
    m_startWatcher = nullptr;
    m_startTimer = nullptr;
}

void TOrvexAutomationClient::finishConnect(const QString& error)
{
    // Cleared before the callbacks run, so a callback that calls Connect again starts a new
    // attempt.
    m_connecting = false;
    std::vector<Done> waiters;
    // The swap empties the queue first, so callbacks queued during the loop wait for the next
    // attempt instead of being answered with this result.
    waiters.swap(m_connectWaiters);
    for (const Done& done : waiters) {
        if (done)
            done(error);
    }
}

QString TOrvexAutomationClient::keyboardProgram() const
{
    // An explicitly set program either qualifies as an executable file or yields nothing; the
    // program beside the application and the search path are then not tried.
    if (!KeyboardProgram.isEmpty()) {
        const QFileInfo given(KeyboardProgram);
        return given.isFile() && given.isExecutable() ? given.absoluteFilePath() : QString();
    }
    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vexpad")));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return FindProgramOnPath(QStringLiteral("vexpad"));
}

void TOrvexAutomationClient::Disconnect()
{
    if (m_connecting) {
        // Makes the pending Attach reply stale, so a keyboard that still answers is detached again
        // in attach().
        ++m_connectNumber;
        endStartedKeyboard();
        stopWaitingForStart();
        // Every waiting callback learns that the attempt ended, and m_connecting is cleared.
        finishConnect(QStringLiteral("Die Verbindung wurde getrennt"));
    }
    if (!Connected())
        return;
    QDBusMessage detach = QDBusMessage::createMethodCall(
        m_server, OrvexAutomationNames::Path, OrvexAutomationNames::ServerInterface, QStringLiteral("Detach"));
    // A Detach must not make the bus start a keyboard just to be told to leave.
    detach.setAutoStartService(false);
    // Cleared before sending, so the client counts as detached at once whatever the answer.
    m_server.clear();
    m_bus.send(detach); // the answer does not matter
}

void TOrvexAutomationClient::NormalMode(Done done)
{
    // The message is created without a destination; send() puts in the attached keyboard's name.
    callMember(
        QDBusMessage::createMethodCall(
            QString(), OrvexAutomationNames::Path, OrvexAutomationNames::Interface, QStringLiteral("NormalMode")),
        [done](const QDBusMessage&, const QString& error) {
            if (done)
                done(error);
        });
}

void TOrvexAutomationClient::Show(Done done)
{
    callMember(QDBusMessage::createMethodCall(
                   QString(), OrvexAutomationNames::Path, OrvexAutomationNames::Interface, QStringLiteral("Show")),
               [done](const QDBusMessage&, const QString& error) {
                   if (done)
                       done(error);
               });
}

void TOrvexAutomationClient::SetSystemMenu(bool on, Done done)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString(),
                                                       OrvexAutomationNames::Path,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Set"));
    // The standard Properties.Set takes the interface, the property name and a variant; wrapping
    // the bool in QDBusVariant sends it as a variant, as that signature requires.
    call << OrvexAutomationNames::Interface << QStringLiteral("SystemMenu") << QVariant::fromValue(QDBusVariant(on));
    callMember(call, [done](const QDBusMessage&, const QString& error) {
        if (done)
            done(error);
    });
}

void TOrvexAutomationClient::LoadKeyboardLayout(const QString& fileName, LoadDone done)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString(), OrvexAutomationNames::Path, OrvexAutomationNames::Interface, QStringLiteral("LoadKeyboardLayout"));
    call << fileName;
    callMember(call, [done](const QDBusMessage& reply, const QString& error) {
        if (!done)
            return;
        if (!error.isEmpty()) {
            done(false, error);
            return;
        }
        const QVariantList args = reply.arguments();
        // A reply without arguments counts as not loaded; for example, done(false) with an empty
        // text means the keyboard answered but did not load the file.
        done(!args.isEmpty() && args.first().toBool(), QString());
    });
}

void TOrvexAutomationClient::callMember(const QDBusMessage& call, ReplyHandler handler)
{
    if (Connected()) {
        send(call, std::move(handler));
        return;
    }
    // The call and the handler are copied into the callback because Connect may finish long after
    // this returns.
    Connect([this, call, handler](const QString& error) {
        if (!error.isEmpty()) {
            // A failed connect reaches the handler with an empty message and the connect error, so
            // no member call is sent.
            handler(QDBusMessage(), error);
            return;
        }
        send(call, handler);
    });
}

void TOrvexAutomationClient::send(const QDBusMessage& call, ReplyHandler handler)
{
    // The call was made without a destination: it goes to the keyboard that answered Attach, never to
    // whoever owns the well-known name now.
    QDBusMessage addressed = QDBusMessage::createMethodCall(m_server, call.path(), call.interface(), call.member());
    addressed.setArguments(call.arguments());
    // If the attached keyboard has gone, the call fails instead of starting a new one.
    addressed.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(addressed, CallTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, handler] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        // Any reply that is not an error counts as success; errors are turned into user text by
        // errorText.
        if (reply.type() == QDBusMessage::ErrorMessage)
            handler(reply, errorText(QDBusError(reply)));
        else
            handler(reply, QString());
    });
}

} // namespace vexedit
