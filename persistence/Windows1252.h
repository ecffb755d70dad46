#pragma once

#include "persistence/AnsiString.h"

#include <QString>

// Windows-1252 ("ANSI") conversion by our own table; Qt 6.4 has no codec for it. The five bytes that
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control characters of the same
// value, so every byte string survives a round trip through Unicode.
char16_t windows1252ToUnicode(unsigned char byte);
QString ansiToUnicode(const AnsiString& text);
// Characters that Windows-1252 cannot hold become '?'; ok (when given) tells whether all could.
AnsiString unicodeToAnsi(const QString& text, bool* ok = nullptr);
// The byte for one UTF-16 code unit; false when the code page has none.
bool unicodeToWindows1252(char16_t unit, unsigned char& byte);
