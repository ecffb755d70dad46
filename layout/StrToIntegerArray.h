#pragma once

#include "persistence/AnsiString.h"

#include <cstdint>
#include <vector>

// Splits a ';'-separated list of integers (decimal, signed, or '$' hex). False at the first token that
// is no integer, keeping the integers before it; an empty token does not convert, a trailing ';' adds
// no token.
bool StrToIntegerArray(const AnsiString& text, std::vector<std::int32_t>& values);
