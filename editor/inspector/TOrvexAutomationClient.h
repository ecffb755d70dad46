#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QDBusMessage;
class QDBusServiceWatcher;
class QTimer;

namespace vexedit {

// The editor's connection to a keyboard program's automation service on the session bus.
//
// Connect calls Attach on the well-known name: the bus starts a keyboard when none runs and an
// activation file exists; with none, or when the keyboard the bus starts fails (a bus that does not know
// the display starts one that cannot show itself), the client starts "vexpad -Embedding" itself
// (beside this program or on PATH), with its own environment and display, and waits a bounded time for
// the name. Errors are German texts, the bus's own included. A keyboard serves one client: it gives up the
// well-known name once attached, so every later call goes to the unique name that answered Attach.
//
// Every call is asynchronous and has a time limit: a keyboard that never answers cannot hold up the
// editor. Results come back through the callbacks, on the GUI thread; an error is a text for the user
// (never an exception), empty on success. A member called while not connected connects first.
class TOrvexAutomationClient : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(const QString& error)>;
    using LoadDone = std::function<void(bool loaded, const QString& error)>;

    explicit TOrvexAutomationClient(QObject* parent = nullptr);
    TOrvexAutomationClient(const QDBusConnection& bus, QObject* parent = nullptr);
    // Disconnects.
    ~TOrvexAutomationClient() override;

    bool Connected() const
    {
        return !m_server.isEmpty();
    }
    // The unique bus name of the keyboard this client is attached to; empty when not connected.
    QString ServerName() const
    {
        return m_server;
    }

    // Nothing to do when connected. The error names the class id when no keyboard could be reached.
    void Connect(Done done);
    // Detaches from the keyboard without waiting for its answer; errors are ignored. A connect still
    // under way is abandoned (its callback gets an error).
    void Disconnect();

    void NormalMode(Done done);
    void Show(Done done);
    void SetSystemMenu(bool on, Done done);
    // loaded is the keyboard's answer; false with an empty error when it could not load the file.
    void LoadKeyboardLayout(const QString& fileName, LoadDone done);

    // Time limit of each call, in milliseconds.
    int CallTimeout = 10000;
    // How long a keyboard started by the client may take to appear on the bus, in milliseconds.
    int StartTimeout = 10000;
    // The program started when no keyboard is on the bus and none can be activated; empty: "vexpad"
    // beside this program, else on PATH. A started program that has not taken the name within
    // StartTimeout (or when the connect is abandoned) is ended again.
    QString KeyboardProgram;

private:
    using ReplyHandler = std::function<void(const QDBusMessage& reply, const QString& error)>;

    void attach();
    void startKeyboard();
    void stopWaitingForStart();
    // Ends the program started for this client while it has not appeared on the bus.
    void endStartedKeyboard();
    void finishConnect(const QString& error);
    QString keyboardProgram() const;
    void callMember(const QDBusMessage& call, ReplyHandler handler);
    void send(const QDBusMessage& call, ReplyHandler handler);

    QDBusConnection m_bus;
    QString m_server;
    std::vector<Done> m_connectWaiters;
    bool m_connecting = false;
    bool m_startedKeyboard = false;
    // Counts connects; an answer to an abandoned one is recognised by an older number.
    quint64 m_connectNumber = 0;
    QPointer<QDBusServiceWatcher> m_startWatcher;
    QPointer<QTimer> m_startTimer;
    qint64 m_startedPid = 0;
};

} // namespace vexedit
