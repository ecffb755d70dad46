#include "editor/VexeditCommandLine.h"

namespace vexedit {

VexeditCommandLine VexeditCommandLine::Parse(const QStringList& arguments)
{
    VexeditCommandLine line;
    static_cast<ProgramCommandLine&>(line) = ProgramCommandLine::Parse(arguments);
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
    return ProgramCommandLine::UnknownOptionText(QStringLiteral("vexedit"));
}

} // namespace vexedit
