#pragma once

// What the editor and the keyboard must agree on beyond the key model: layout options, internal
// actions, the meaning of action keys' fields, integer lists and the whole-file load and save.
#include "layout/ActionKeyFields.h"
#include "layout/TOXInternalActionUserInfo.h"
#include "layout/TOXLayoutOptionContainer.h"

#include "persistence/AnsiString.h"

#include <cstdint>
#include <vector>

// Splits a ';'-separated list of integers (decimal, signed, or '$' hex). False at the first token that
// is no integer, keeping the integers before it; an empty token does not convert, a trailing ';' adds
// no token.
bool StrToIntegerArray(const AnsiString& text, std::vector<std::int32_t>& values);
