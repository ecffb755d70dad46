#include "vexpad/VexpadCommandLine.h"

VexpadCommandLine VexpadCommandLine::Parse(const QStringList& arguments)
{
    VexpadCommandLine line;
    QStringList rest;
    bool help = false;
    bool version = false;
    for (const QString& argument : arguments) {
        if (!argument.startsWith(QLatin1String("--"))) {
            rest.append(argument);
        } else if (argument == QLatin1String("--help")) {
            help = true;
        } else if (argument == QLatin1String("--version")) {
            version = true;
        } else if (line.m_unknownOption.isEmpty()) {
            line.m_unknownOption = argument;
        }
    }
    line.m_switches = AutomationSwitches::Parse(rest);
    if (help)
        line.m_request = Request::Help;
    else if (version)
        line.m_request = Request::Version;
    else if (!line.m_unknownOption.isEmpty())
        line.m_request = Request::UnknownOption;
    return line;
}

QString VexpadCommandLine::UsageText()
{
    return QStringLiteral(
        "Aufruf: vexpad [LAYOUT] [-Embedding]\n"
        "        vexpad -RegServer | -UnRegServer\n"
        "        vexpad --help | --version\n"
        "\n"
        "Die Bildschirmtastatur von Orvex: schreibt mit der Maus in das Programm, in dem Sie zuletzt\n"
        "gearbeitet haben, ohne ihm den Eingabefokus zu nehmen.\n"
        "\n"
        "LAYOUT ist eine Layoutdatei (*.vxl), die Kennung eines eingebauten Layouts, \"logon\" oder\n"
        "\"logonbar\" (Anmeldemodus, \"logonbar\" am unteren Bildschirmrand). Ohne LAYOUT gelten die\n"
        "Einstellungen LetterStyle und KeyboardLayoutFilename in ~/.config/KwOrvex.ini.\n"
        "\n"
        "  -Embedding, -Automation  für ein Programm am D-Bus gestartet: endet, wenn es die Tastatur freigibt\n"
        "  -RegServer               die D-Bus-Aktivierungsdatei schreiben und beenden\n"
        "  -UnRegServer             die D-Bus-Aktivierungsdatei entfernen und beenden\n"
        "  --help                   diese Hilfe zeigen und beenden\n"
        "  --version                die Version zeigen und beenden\n"
        "\n"
        "Die Schalter dürfen auch mit / beginnen und in beliebiger Groß- und Kleinschreibung stehen.\n");
}

QString VexpadCommandLine::VersionText()
{
    return QStringLiteral("vexpad (Orvex) " ORVEX_VERSION "\n");
}

QString VexpadCommandLine::UnknownOptionText() const
{
    return QStringLiteral("vexpad: unbekannte Option \"%1\" (vexpad --help zeigt den Aufruf)\n").arg(m_unknownOption);
}
