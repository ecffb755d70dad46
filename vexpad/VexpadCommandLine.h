#pragma once

#include "automation/AutomationSwitches.h"

#include <QString>
#include <QStringList>

// vexpad's command line: the options --help and --version, the server switches (AutomationSwitches) and
// what the keyboard reads from the rest (a layout file, a layout's unique id, "logon" or "logonbar"; only
// the first counts). An argument that begins with "--" is always an option, never a layout file or an id:
// one the keyboard does not know is refused.
class VexpadCommandLine
{
public:
    enum class Request
    {
        Start,
        Help,
        Version,
        UnknownOption,
    };

    // The arguments after the program name. --help wins over --version, and both over an unknown option,
    // wherever they stand.
    static VexpadCommandLine Parse(const QStringList& arguments);

    Request request() const
    {
        return m_request;
    }
    // The switches, and in their Arguments what the keyboard reads.
    const AutomationSwitches& switches() const
    {
        return m_switches;
    }
    // The first option the keyboard does not know (UnknownOption).
    QString unknownOption() const
    {
        return m_unknownOption;
    }

    // What --help prints (German, for standard output).
    static QString UsageText();
    // What --version prints.
    static QString VersionText();
    // The message for an unknown option (for standard error).
    QString UnknownOptionText() const;

private:
    Request m_request = Request::Start;
    AutomationSwitches m_switches;
    QString m_unknownOption;
};
