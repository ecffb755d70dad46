#pragma once

#include <QByteArray>
#include <QString>

// vexpad's registration as the bus's automation server: a D-Bus activation file in the user's data
// folder ($XDG_DATA_HOME/dbus-1/services, by default ~/.local/share/dbus-1/services) that starts this
// vexpad with -Embedding when a client calls the bus name and no keyboard holds it.
namespace AutomationRegistration {

inline constexpr const char* BusName = "vexpad.OrvexAutomation";
// The message of a registration that could not be written.
inline constexpr const char* WriteErrorText = "Fehler beim Erstellen eines Eintrages in der Systemregistrierung";

QString serviceFilePath();
// The file's text for a program at that absolute path (the file system's bytes). Empty, with *error
// set, when no service file can name that path: the bus reads only UTF-8 files.
QByteArray serviceFileText(const QByteArray& program, QString* error = nullptr);
// Writes the file atomically (replacing an older one). False with *error set when it cannot be written,
// or cannot name the program; an older file then stays as it was.
bool registerServer(const QByteArray& program, QString* error = nullptr);
// Removes the file; a missing file is no error.
bool unregisterServer(QString* error = nullptr);
// The running program's absolute path, as the file system spells it.
QByteArray programPath();

} // namespace AutomationRegistration
