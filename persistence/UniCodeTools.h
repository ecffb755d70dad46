#pragma once

#include "persistence/AnsiString.h"

#include <QString>

#include <string_view>

// The Unicode character notation: UTF-16 code units as ';'-separated tokens, written as '$' and four
// upper-case hex digits ("$0041;$00E4" for "Aä"), read also in decimal and with empty tokens.
// Surrogates are neither combined nor checked.

AnsiString WideStringToUnicodeNotation(const QString& text);
// False and an empty result when a token is no integer in 0..65535.
bool TryUnicodeNotationToWideString(const AnsiString& notation, QString& result);
// The same for the first maxUnits code units only: the tokens after them are neither read nor checked,
// so that decoding what a key can draw of a caption costs the same however long the caption is.
bool TryUnicodeNotationToWideString(std::string_view notation, QString& result, qsizetype maxUnits);
// As TryUnicodeNotationToWideString; raises EConvertError with the German message on a bad token.
QString UnicodeNotationToWideString(const AnsiString& notation);
