/*
 * Builds vexpad's command line in two passes: the shared ProgramCommandLine parse fills the base
 * part, then AutomationSwitches reads the arguments that parse kept. The static texts are what
 * main prints for --help and --version, and UnknownOptionText puts the program's name into the
 * shared message.
 */
#include "vexpad/VexpadCommandLine.h"

VexpadCommandLine VexpadCommandLine::Parse(const QStringList& arguments)
{
    VexpadCommandLine line;
    // The base reference makes the assignment fill only line's base part, leaving m_switches
    // default until the next step.
    static_cast<ProgramCommandLine&>(line) = ProgramCommandLine::Parse(arguments);
    // Reads the base's arguments() rather than the raw list.
    line.m_switches = AutomationSwitches::Parse(line.arguments());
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
    // ORVEX_VERSION must expand to a string literal, joined to its neighbours at compile time.
    return QStringLiteral("vexpad (Orvex) " ORVEX_VERSION "\n");
}

QString VexpadCommandLine::UnknownOptionText() const
{
    // Hands "vexpad" to the base's text.
    return ProgramCommandLine::UnknownOptionText(QStringLiteral("vexpad"));
}
