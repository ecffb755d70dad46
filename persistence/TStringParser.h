#pragma once

#include "persistence/AnsiString.h"

#include <cstdint>

// Splits a text into tokens at a one-character separator. A trailing separator adds no empty token;
// two separators in a row give an empty token between them.
class TStringParser
{
public:
    TStringParser() = default;

    void SetText(const AnsiString& text);
    // True and the next token while one remains; false and an empty token otherwise.
    bool NextToken(AnsiString& token);

    // 1-based index of the next character to read; 0 until SetText.
    std::int32_t Position = 0;
    AnsiString Text;
    char Separator = ';';
};
