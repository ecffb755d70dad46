#pragma once

#include "common/ProgramCommandLine.h"

#include <QString>

namespace vexedit {

// vexedit's command line: the options --help (also -h) and --version, and a layout file to open (the
// first other argument; the rest are ignored). An option the editor does not know is refused.
class VexeditCommandLine : public ProgramCommandLine
{
public:
    static VexeditCommandLine Parse(const QStringList& arguments);

    // What --help prints (German, for standard output).
    static QString UsageText();
    // What --version prints.
    static QString VersionText();
    // The message for an unknown option (for standard error).
    QString UnknownOptionText() const;
};

} // namespace vexedit
