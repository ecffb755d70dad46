/*
 * Fits the shared ProgramCommandLine to vexedit: Parse turns -h into --help before the base class
 * parses, and the other methods give the German help text, the version line and the unknown-option
 * message under the program's name.
 */
#include "editor/VexeditCommandLine.h"

#include <algorithm>

namespace vexedit {

VexeditCommandLine VexeditCommandLine::Parse(const QStringList& arguments)
{
    // "-h" is the short form of --help, as users of other programs expect: never a file of that name.
    QStringList spelled = arguments;
    // Every argument spelled exactly "-h" is rewritten, wherever it stands in the list.
    std::replace(spelled.begin(), spelled.end(), QStringLiteral("-h"), QStringLiteral("--help"));
    VexeditCommandLine line;
    // Assigns the base part only; the class adds no fields, so nothing of the parse is lost.
    static_cast<ProgramCommandLine&>(line) = ProgramCommandLine::Parse(spelled);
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
                          "  -h, --help  diese Hilfe zeigen und beenden\n"
                          "  --version   die Version zeigen und beenden\n");
}

QString VexeditCommandLine::VersionText()
{
    // ORVEX_VERSION has to expand to a string literal, joined to the others at compile time.
    return QStringLiteral("vexedit (Orvex) " ORVEX_VERSION "\n");
}

QString VexeditCommandLine::UnknownOptionText() const
{
    return ProgramCommandLine::UnknownOptionText(QStringLiteral("vexedit"));
}

} // namespace vexedit
