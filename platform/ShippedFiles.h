#pragma once

#include <QString>
#include <QStringList>

// The files the programs ship besides themselves: the media module, and read-only data (the start-up
// page, the character, the click sound). Installed, they lie in their folders under the prefix
// (<libdir>/orvex, <datadir>/orvex); in the build, beside the programs in build/bin. Both are found from
// the program's own folder, never from a path fixed at build time, so an installed tree works under any
// prefix and a build runs without being installed.
namespace ShippedFiles {

// Where a program in programDir may find a shipped file, in the order to try: the installed place
// (folderFromProgram is relative to programDir, such as "../share/orvex"), then beside the program.
QStringList candidates(const QString& programDir, const QString& folderFromProgram, const QString& name);

// A read-only data file or folder of the running program ("oxstartupinfo.html", "characters").
QString dataPath(const QString& name);
// The same for a program in programDir: the first candidate that exists. When none does, the installed
// place if the installed data folder exists, else the place beside the program: the path a message
// about the missing file should name.
QString dataPath(const QString& programDir, const QString& name);

} // namespace ShippedFiles
