/*
 * Sorts the arguments into plain ones and known options, and words the message for an unknown
 * option.
 */
#include "layout/ProgramCommandLine.h"

ProgramCommandLine ProgramCommandLine::Parse(const QStringList& arguments)
{
    ProgramCommandLine line;
    bool help = false;
    bool version = false;
    // A single-dash argument counts as plain; of the unknown "--" options only the first is kept.
    for (const QString& argument : arguments) {
        if (!argument.startsWith(QLatin1String("--")))
            line.m_arguments.append(argument);
        else if (argument == QLatin1String("--help"))
            help = true;
        else if (argument == QLatin1String("--version"))
            version = true;
        else if (line.m_unknownOption.isEmpty())
            line.m_unknownOption = argument;
    }
    // Help beats version, and version beats an unknown option: "--x --version" asks for the
    // version.
    if (help)
        line.m_request = Request::Help;
    else if (version)
        line.m_request = Request::Version;
    else if (!line.m_unknownOption.isEmpty())
        line.m_request = Request::UnknownOption;
    return line;
}

QString ProgramCommandLine::UnknownOptionText(const QString& program) const
{
    return QStringLiteral("%1: unbekannte Option \"%2\" (%1 --help zeigt den Aufruf)\n").arg(program, m_unknownOption);
}
