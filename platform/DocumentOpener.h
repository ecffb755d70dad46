#pragma once

#include "platform/PlatformResult.h"

#include <QString>

// Opens a document, folder or URL with the program the desktop associates with it: the stand-in for
// ShellExecute's "open". A program is started itself instead: a bare name found on PATH (never one in
// the current folder), or a path to an executable file the system can run (a document that merely has
// the execute bit is opened as a document). Does not wait for anything.
class DocumentOpener
{
public:
    virtual ~DocumentOpener() = default;

    // target is a path (a relative one counts from workingFolder; empty: our own current folder) or
    // a URL. A target starting with "-" is refused, so that it can never be taken for an option.
    virtual PlatformResult open(const QString& target, const QString& workingFolder) = 0;
};
