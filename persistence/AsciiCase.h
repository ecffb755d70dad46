#pragma once

#include "persistence/AnsiString.h"

#include <string_view>

// Names in layout texts compare ignoring the case of the ASCII letters A-Z only; umlauts and every other
// byte must match exactly.
constexpr char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool sameTextAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

inline AnsiString upperAscii(std::string_view s)
{
    AnsiString r(s);
    for (char& c : r)
        c = asciiUpper(c);
    return r;
}

inline AnsiString lowerAscii(std::string_view s)
{
    AnsiString r(s);
    for (char& c : r)
        c = asciiLower(c);
    return r;
}
