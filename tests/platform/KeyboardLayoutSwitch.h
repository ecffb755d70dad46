#pragma once

#include <QProcess>
#include <QStringList>

// Sets the display's keyboard layout as a user would, with setxkbmap. True on success.
inline bool setKeyboardLayout(const QString& layout, const QStringList& extra = {})
{
    QStringList arguments{QStringLiteral("-layout"), layout, QStringLiteral("-option"), QString()};
    arguments += extra;
    return QProcess::execute(QStringLiteral("setxkbmap"), arguments) == 0;
}
