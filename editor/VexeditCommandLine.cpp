#include "editor/VexeditCommandLine.h"

VexeditCommandLine VexeditCommandLine::Parse(const QStringList& arguments)
{
    VexeditCommandLine line;
    bool help = false;
    bool version = false;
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
    if (help)
        line.m_request = Request::Help;
    else if (version)
        line.m_request = Request::Version;
    else if (!line.m_unknownOption.isEmpty())
        line.m_request = Request::UnknownOption;
    return line;
}

QString VexeditCommandLine::UsageText()
{
    return QStringLiteral("Aufruf: vexedit [LAYOUTDATEI]\n"
                          "        vexedit --help | --version\n"
                          "\n"
                          "Der Layout-Editor von Orvex (Formwright für Orvex): erstellt und ändert die Layouts\n"
                          "der Bildschirmtastatur vexpad.\n"
                          "\n"
                          "Ohne LAYOUTDATEI beginnt er mit dem deutschen Layout. Eine LAYOUTDATEI (*.vxl) wird\n"
                          "geöffnet, hat aber noch keinen Namen: \"Speichern\" fragt nach einem.\n"
                          "\n"
                          "  --help     diese Hilfe zeigen und beenden\n"
                          "  --version  die Version zeigen und beenden\n");
}

QString VexeditCommandLine::VersionText()
{
    return QStringLiteral("vexedit (Orvex) " ORVEX_VERSION "\n");
}

QString VexeditCommandLine::UnknownOptionText() const
{
    return QStringLiteral("vexedit: unbekannte Option \"%1\" (vexedit --help zeigt den Aufruf)\n").arg(m_unknownOption);
}
