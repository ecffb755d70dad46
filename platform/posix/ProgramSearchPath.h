#pragma once

#include <QString>
#include <QStringList>

// Where a bare program name is looked up: PATH's absolute folders only. An empty entry, "." or any other
// relative entry would mean a folder relative to the current one, and a program found there is whatever
// lies in the folder the user happens to be in; such entries are passed over, not resolved.

// The absolute folders of a PATH value, in their order, each once.
QStringList ProgramSearchFolders(const QString& pathVariable);

// The absolute path of the executable file that a bare program name (no "/") names in the absolute
// folders of this process's PATH; empty when there is none.
QString FindProgramOnPath(const QString& program);
