#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The program Ctrl+Alt+Del starts (X11 has no secure attention key): the configured one when the option
// "SystemMonitorProgram" names one, else the first of KnownSystemMonitors that isFound finds; empty when
// there is none.
QString SystemMonitorProgram(const QString& configured, const std::function<bool(const QString&)>& isFound);

// The desktops' task managers, in the order they are tried.
QStringList KnownSystemMonitors();

// Whether a bare program name is on PATH, looked up in PATH's absolute folders only.
bool IsOnPath(const QString& program);
