#include "automation/AutomationSwitches.h"

namespace {

QString switchWord(const QString& argument)
{
    if (argument.size() < 2 || (argument.front() != QLatin1Char('/') && argument.front() != QLatin1Char('-')))
        return {};
    return argument.mid(1).toUpper();
}

} // namespace

bool AutomationSwitches::IsSwitch(const QString& argument)
{
    const QString word = switchWord(argument);
    return word == QLatin1String("AUTOMATION") || word == QLatin1String("EMBEDDING")
           || word == QLatin1String("REGSERVER") || word == QLatin1String("UNREGSERVER");
}

AutomationSwitches AutomationSwitches::Parse(const QStringList& arguments)
{
    AutomationSwitches s;
    for (const QString& argument : arguments) {
        if (!IsSwitch(argument)) {
            s.Arguments.append(argument);
            continue;
        }
        const QString word = switchWord(argument);
        if (word == QLatin1String("REGSERVER"))
            s.RegServer = true;
        else if (word == QLatin1String("UNREGSERVER"))
            s.UnRegServer = true;
        else
            s.StartedByBus = true;
    }
    return s;
}
