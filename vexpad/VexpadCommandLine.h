#pragma once

#include "automation/AutomationSwitches.h"
#include "common/ProgramCommandLine.h"

#include <QString>

// vexpad's command line: the options --help and --version, the server switches (AutomationSwitches) and
// what the keyboard reads from the rest (a layout file, a layout's unique id, "logon" or "logonbar"; only
// the first counts). An option the keyboard does not know is refused.
class VexpadCommandLine : public ProgramCommandLine
{
public:
    static VexpadCommandLine Parse(const QStringList& arguments);

    // The switches, and in their Arguments what the keyboard reads.
    const AutomationSwitches& switches() const
    {
        return m_switches;
    }

    // What --help prints (German, for standard output).
    static QString UsageText();
    // What --version prints.
    static QString VersionText();
    // The message for an unknown option (for standard error).
    QString UnknownOptionText() const;

private:
    AutomationSwitches m_switches;
};
