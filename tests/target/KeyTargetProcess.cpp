/*
 * Starts a target program under one of four toolkits and follows it through two files in m_dir: a
 * log with one JSON object per line, and a text file. start launches the program, then polls the
 * log until a "ready" event gives the window and pid. events parses the whole log again on each
 * call, and pressedText and isActive fold over what it returns. stop ends the process and clears
 * the window and pid. The destructor calls stop, and start calls it first, so one object can be
 * started again.
 */
#include "KeyTargetProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>

KeyTargetProcess::KeyTargetProcess() = default;

KeyTargetProcess::KeyTargetProcess(Toolkit toolkit, int busyMs)
    : m_toolkit(toolkit)
    , m_busyMs(busyMs)
{}

KeyTargetProcess::~KeyTargetProcess()
{
    stop();
}

QString KeyTargetProcess::programPath()
{
    return QStringLiteral(ORVEX_KEYTARGET_PATH);
}

bool KeyTargetProcess::isAvailable(Toolkit toolkit)
{
    switch (toolkit) {
    case Toolkit::Qt:
    case Toolkit::Xlib:
        return true;
    case Toolkit::Tk:
        // Tk and xterm targets need their interpreter or terminal on PATH; the Qt and Xlib targets
        // are built with the tests.
        return !QStandardPaths::findExecutable(QStringLiteral("wish")).isEmpty();
    case Toolkit::Xterm:
        return !QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty();
    }
    // Reached only for a value outside the enum.
    return false;
}

bool KeyTargetProcess::start(const QString& title, int timeoutMs)
{
    stop();
    m_process = std::make_unique<QProcess>();
    // The child's stderr goes to the test's own stderr, so its messages show in the test output.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString log = m_dir.filePath(QStringLiteral("keys.jsonl"));
    const QString text = m_dir.filePath(QStringLiteral("text.txt"));
    QStringList arguments{QStringLiteral("--log"), log, QStringLiteral("--text"), text};
    if (!title.isEmpty())
        arguments << QStringLiteral("--title") << title;
    // The old log is removed so that a "ready" left by an earlier run is not taken for this one.
    QFile::remove(log);
    switch (m_toolkit) {
    case Toolkit::Qt:
        // The stream operator appends to arguments in place and passes that list on.
        m_process->start(programPath(), arguments << QStringLiteral("--busy") << QString::number(m_busyMs));
        break;
    case Toolkit::Xlib:
        m_process->start(QStringLiteral(ORVEX_KEYTARGET_XLIB_PATH),
                         arguments << QStringLiteral("--busy") << QString::number(m_busyMs));
        break;
    case Toolkit::Tk:
        // Tk gets a default title only when the caller gave none.
        if (title.isEmpty())
            arguments << QStringLiteral("--title") << QStringLiteral("orvex-keytarget (Tk)");
        arguments << QStringLiteral("--busy") << QString::number(m_busyMs);
        m_process->start(QStringLiteral("wish"), QStringList{QStringLiteral(ORVEX_KEYTARGET_TK_SCRIPT)} + arguments);
        break;
    case Toolkit::Xterm:
        // xterm gets no --busy: m_busyMs does not reach this target. The script gets the log and
        // text paths as plain arguments.
        m_process->start(QStringLiteral("xterm"),
                         {QStringLiteral("-u8"),
                          // An Xft font: the core fonts are no package the tests install.
                          QStringLiteral("-fa"),
                          QStringLiteral("Monospace"),
                          QStringLiteral("-title"),
                          title.isEmpty() ? QStringLiteral("orvex-keytarget (xterm)") : title,
                          QStringLiteral("-e"),
                          QStringLiteral(ORVEX_KEYTARGET_XTERM_SCRIPT),
                          log,
                          text});
        break;
    }
    if (!m_process->waitForStarted(timeoutMs)) {
        m_error = m_process->errorString();
        return false;
    }
    // The deadline starts after waitForStarted, so start can wait up to about twice timeoutMs in
    // all.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        for (const QJsonObject& e : events()) {
            if (e.value(QStringLiteral("event")).toString() == QLatin1String("ready")) {
                m_window = static_cast<quint64>(e.value(QStringLiteral("window")).toInteger());
                m_pid = e.value(QStringLiteral("pid")).toInteger();
                return true;
            }
        }
        // This is checked after the log has been read, so a "ready" written just before the
        // program ended still counts.
        if (m_process->state() != QProcess::Running) {
            m_error = QStringLiteral("orvex-keytarget ended with %1").arg(m_process->exitCode());
            return false;
        }
        // The log is a file written by another process; there is no signal to wait on.
        m_process->waitForFinished(20);
    }
    m_error = QStringLiteral("orvex-keytarget did not become ready");
    return false;
}

void KeyTargetProcess::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        // terminate gets 3 seconds; after that, kill gets another 3.
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
    m_process.reset();
    m_window = 0;
    m_pid = 0;
}

QString KeyTargetProcess::logPath() const
{
    return m_dir.filePath(QStringLiteral("keys.jsonl"));
}

QList<QJsonObject> KeyTargetProcess::events() const
{
    QList<QJsonObject> result;
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // A blank line, or a last line still being written, does not parse as an object and is
    // skipped.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject())
            result.append(doc.object());
    }
    return result;
}

QString KeyTargetProcess::pressedText() const
{
    QString text;
    for (const QJsonObject& e : events()) {
        if (e.value(QStringLiteral("event")).toString() == QLatin1String("press"))
            text += e.value(QStringLiteral("text")).toString();
    }
    return text;
}

bool KeyTargetProcess::isActive() const
{
    // The last activate or deactivate wins. For example, activate, deactivate, activate gives
    // true, and a log with neither event gives false.
    bool active = false;
    for (const QJsonObject& e : events()) {
        const QString type = e.value(QStringLiteral("event")).toString();
        if (type == QLatin1String("activate"))
            active = true;
        else if (type == QLatin1String("deactivate"))
            active = false;
    }
    return active;
}

QString KeyTargetProcess::text() const
{
    QFile file(m_dir.filePath(QStringLiteral("text.txt")));
    // An empty string when the text file does not exist yet or cannot be opened.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
