/*
 * Walks Text one separator at a time, keeping a 1-based Position just past the last separator
 * found.
 */
#include "persistence/TStringParser.h"

void TStringParser::SetText(const AnsiString& text)
{
    Text = text;
    Position = 1;
}

bool TStringParser::NextToken(AnsiString& token)
{
    const auto length = static_cast<std::int32_t>(Text.size());
    // A Position outside 1..length means no tokens remain: it is 0 before SetText and length + 2
    // after the last token.
    if (Position < 1 || Position > length) {
        token.clear();
        return false;
    }
    const std::size_t start = static_cast<std::size_t>(Position - 1);
    const std::size_t sep = Text.find(Separator, start);
    // Example: for "a;b", the first call gives "a" with Position 3, and the second finds no
    // separator, giving "b" with Position 5. For "a;", Position 3 is already past length 2, so no
    // empty token follows.
    if (sep == AnsiString::npos) {
        token = Text.substr(start);
        Position = length + 2;
    } else {
        token = Text.substr(start, sep - start);
        Position = static_cast<std::int32_t>(sep) + 2;
    }
    return true;
}
