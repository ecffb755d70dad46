#pragma once

#include "persistence/AnsiString.h"

#include <QString>

class QWidget;

namespace vexedit {

// Text rules the editor's dialogs share where they turn what the user typed into a key's 8-bit fields.

// Letters A to Z upper-cased, every other byte as it is (keys keep accented letters as typed).
AnsiString UpperCaseAZ(const AnsiString& text);

// The characters of text that Windows-1252 cannot hold, each once, in order of appearance.
QString CharactersOutsideWindows1252(const QString& text);

// True when text fits into a layout's 8-bit strings. Otherwise tells the user which field holds which
// characters (a message box over parent) and answers false, so that the dialog stays open and nothing
// is written.
bool AcceptAnsiField(QWidget* parent, const QString& fieldLabel, const QString& text);

} // namespace vexedit
