#pragma once

#include "persistence/AnsiString.h"

#include <QString>

// The Unicode character notation: UTF-16 code units as ';'-separated tokens, written as '$' and four
// upper-case hex digits ("$0041;$00E4" for "Aä"), read also in decimal and with empty tokens.
// Surrogates are neither combined nor checked.

AnsiString WideStringToUnicodeNotation(const QString& text);
// False and an empty result when a token is no integer in 0..65535.
bool TryUnicodeNotationToWideString(const AnsiString& notation, QString& result);
// As TryUnicodeNotationToWideString; raises EConvertError with the German message on a bad token.
QString UnicodeNotationToWideString(const AnsiString& notation);
