/*
 * Checks and shapes what the user types in the editor's dialogs for a key's 8-bit Windows-1252
 * fields: AcceptAnsiField finds the characters outside the code page through
 * CharactersOutsideWindows1252 and warns about them, and UpperCaseAZ upper-cases the ASCII letters
 * only.
 */
#include "editor/dialogs/DialogText.h"

#include "persistence/Windows1252.h"

#include <QMessageBox>
#include <QWidget>

namespace vexedit {

AnsiString UpperCaseAZ(const AnsiString& text)
{
    AnsiString result = text;
    for (char& c : result) {
        // Bytes of accented letters lie above 127 (negative where char is signed) and fail this
        // test: "straße" becomes "STRAßE".
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

QString CharactersOutsideWindows1252(const QString& text)
{
    QString outside;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        unsigned char byte = 0;
        // A surrogate pair is one character the code page cannot hold either.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QString pair = text.mid(i, 2);
            if (!outside.contains(pair))
                outside += pair;
            ++i;
            continue;
        }
        // Each character is listed once, in the order first met: "ΩaΩ" gives "Ω".
        if (!unicodeToWindows1252(c.unicode(), byte) && !outside.contains(c))
            outside += c;
    }
    return outside;
}

bool AcceptAnsiField(QWidget* parent, const QString& fieldLabel, const QString& text)
{
    const QString outside = CharactersOutsideWindows1252(text);
    if (outside.isEmpty())
        return true;
    // The box's title is the title of parent's window, empty when there is no parent.
    QMessageBox::warning(parent,
                         parent ? parent->window()->windowTitle() : QString(),
                         QStringLiteral("Das Feld \"%1\" enthält Zeichen, die eine Layout-Datei nicht speichern kann: "
                                        "%2\nErlaubt sind nur Zeichen der Codepage Windows-1252. Für andere Zeichen "
                                        "gibt es die UniCode-Tasten.")
                             .arg(fieldLabel, outside));
    return false;
}

} // namespace vexedit
