#include "editor/X11DisplayCheck.h"

#include <QLibrary>

namespace vexedit {

namespace {

// The value of one of Qt's options that take a value ("-display :1"); empty when it is not given.
QString qtOption(const QStringList& arguments, const QString& name)
{
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == name || arguments[i] == QLatin1Char('-') + name)
            return arguments[i + 1];
    }
    return QString();
}

// Connects to the X server as Qt's platform would, through the library Qt loads anyway: the editor
// links no X library. True when it answers, and when the library cannot be loaded (Qt then says why).
bool serverAnswers(const QString& display)
{
    struct Connection;
    using Connect = Connection* (*)(const char*, int*);
    using HasError = int (*)(Connection*);
    using Disconnect = void (*)(Connection*);
    QLibrary xcb(QStringLiteral("xcb"), 1);
    const auto connect = reinterpret_cast<Connect>(xcb.resolve("xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(xcb.resolve("xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(xcb.resolve("xcb_disconnect"));
    if (!connect || !hasError || !disconnect)
        return true;
    const QByteArray name = display.toLocal8Bit();
    Connection* connection = connect(name.constData(), nullptr);
    const bool answers = connection && hasError(connection) == 0;
    // A connection that failed is an error object that must be freed all the same.
    if (connection)
        disconnect(connection);
    return answers;
}

} // namespace

QString X11DisplayProblem(const QStringList& arguments)
{
    QString platform = qtOption(arguments, QStringLiteral("-platform"));
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")))
        return QString();
    QString display = qtOption(arguments, QStringLiteral("-display"));
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    const QString needed = QStringLiteral("der Layout-Editor braucht einen X11-Desktop.");
    if (display.isEmpty())
        return QStringLiteral("vexedit: Keine X11-Anzeige (DISPLAY ist nicht gesetzt): %1\n").arg(needed);
    if (!serverAnswers(display))
        return QStringLiteral("vexedit: Die X11-Anzeige \"%1\" antwortet nicht: %2\n").arg(display, needed);
    return QString();
}

} // namespace vexedit
