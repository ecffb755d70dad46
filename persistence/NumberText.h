#pragma once

#include "persistence/AnsiString.h"

#include <cstdint>
#include <string_view>

// Integer texts: optional leading blanks, an optional sign, then decimal digits or '$' and hexadecimal
// digits, and nothing after. Hexadecimal texts may use the full unsigned width (wrapping to negative).
bool TryStrToInt(std::string_view text, std::int32_t& value);
bool TryStrToInt64(std::string_view text, std::int64_t& value);

// The decimal separator of the user's locale (from QLocale's default locale), as one byte.
char DecimalSeparator();

// The general float format: up to 15 significant digits, no trailing zeros, no thousands separator,
// the given decimal separator; exponent form ("1,5E20", "1E-7") only for very large or small magnitudes.
AnsiString FloatToStrGeneral(double value, char decimalSeparator);
inline AnsiString FloatToStrGeneral(double value)
{
    return FloatToStrGeneral(value, DecimalSeparator());
}

// Reads a float written with either ',' or '.' as decimal separator, so that a file saved under
// another locale still loads. Leading and trailing blanks, CRs and LFs are ignored.
bool TryStrToFloatAnySeparator(std::string_view text, double& value);
