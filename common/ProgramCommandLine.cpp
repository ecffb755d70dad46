/*
 * Strips the options Qt's application takes for itself and then reads what is left:
 * WithoutQtOptions drops them by name, with one dash or two, and Parse is meant for its result.
 * Parse sorts the rest into plain arguments, --help, --version and unknown double-dash options,
 * and settles on one request. UnknownOptionText builds the message for the first unknown option.
 */
#include "common/ProgramCommandLine.h"

#include <algorithm>
#include <array>

namespace {

// Qt's own options (its GUI, widgets and X11 platform), which it takes with one dash or two.
constexpr std::array kQtOptionsWithValue = {"platform",
                                            "platformpluginpath",
                                            "platformtheme",
                                            "plugin",
                                            "qwindowgeometry",
                                            "qwindowicon",
                                            "qwindowtitle",
                                            "geometry",
                                            "title",
                                            "icon",
                                            "session",
                                            "style",
                                            "stylesheet",
                                            "display",
                                            "name",
                                            "visual"};
// These take no value, so each is dropped alone and the next argument is kept.
constexpr std::array kQtFlags = {"reverse", "testability", "widgetcount", "sync", "nograb", "dograb"};
// Matched as prefixes, so "-style=fusion" is dropped as one argument, while a bare "-style" also
// takes the argument after it.
constexpr std::array kQtOptionsWithAssignment = {"style=", "stylesheet=", "qmljsdebugger="};

// The option's name without its dashes; empty for an argument that is no option.
QString optionName(const QString& argument)
{
    // The double dash is tested first, so "--display" gives "display" and not "-display"; a lone
    // "-" gives an empty name and is kept as a plain argument.
    if (argument.startsWith(QLatin1String("--")))
        return argument.mid(2);
    if (argument.startsWith(QLatin1Char('-')))
        return argument.mid(1);
    return {};
}

// N is deduced, so one template serves all three lists, whatever their lengths.
template <std::size_t N>
bool isOneOf(const QString& name, const std::array<const char*, N>& names)
{
    return std::any_of(names.begin(), names.end(), [&name](const char* known) {
        return name == QLatin1String(known);
    });
}

// A flag, or an option with its value after "=".
bool isQtOptionAlone(const QString& name)
{
    return isOneOf(name, kQtFlags)
           || std::any_of(kQtOptionsWithAssignment.begin(), kQtOptionsWithAssignment.end(), [&name](const char* a) {
                  return name.startsWith(QLatin1String(a));
              });
}

} // namespace

ProgramCommandLine ProgramCommandLine::Parse(const QStringList& arguments)
{
    ProgramCommandLine line;
    bool help = false;
    bool version = false;
    for (const QString& argument : arguments) {
        // A single-dash argument such as "-x" is kept as a plain argument: only "--" marks an
        // option here.
        if (!argument.startsWith(QLatin1String("--")))
            line.m_arguments.append(argument);
        else if (argument == QLatin1String("--help"))
            help = true;
        else if (argument == QLatin1String("--version"))
            version = true;
        else if (line.m_unknownOption.isEmpty())
            line.m_unknownOption = argument;
    }
    // The request is chosen after the whole list has been read, so "--bogus --help" gives Help;
    // later unknown options are not kept.
    if (help)
        line.m_request = Request::Help;
    else if (version)
        line.m_request = Request::Version;
    else if (!line.m_unknownOption.isEmpty())
        line.m_request = Request::UnknownOption;
    return line;
}

QStringList ProgramCommandLine::WithoutQtOptions(const QStringList& arguments)
{
    QStringList left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Example: "-platform xcb file" leaves "file"; for "file --display" the trailing option
        // has no value and stays.
        const QString name = optionName(arguments[i]);
        if (name.isEmpty()) {
            left.append(arguments[i]);
        } else if (isOneOf(name, kQtOptionsWithValue)) {
            // Qt takes the value only when there is one; a trailing option stays for the program.
            if (i + 1 < arguments.size())
                ++i;
            else
                left.append(arguments[i]);
        } else if (!isQtOptionAlone(name)) {
            left.append(arguments[i]);
        }
    }
    return left;
}

QString ProgramCommandLine::UnknownOptionText(const QString& program) const
{
    // %1 appears twice, so the program name fills both places.
    return QStringLiteral("%1: unbekannte Option \"%2\" (%1 --help zeigt den Aufruf)\n").arg(program, m_unknownOption);
}
