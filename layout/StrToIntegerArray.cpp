/*
 * Fills the list token by token, converting each with TryStrToInt and stopping at the first
 * failure.
 */
#include "layout/StrToIntegerArray.h"

#include "persistence/NumberText.h"
#include "persistence/TStringParser.h"

bool StrToIntegerArray(const AnsiString& text, std::vector<std::int32_t>& values)
{
    values.clear();
    // Empty text gives an empty list and succeeds.
    if (text.empty())
        return true;
    TStringParser parser;
    parser.SetText(text);
    AnsiString token;
    while (parser.NextToken(token)) {
        std::int32_t v = 0;
        if (!TryStrToInt(token, v))
            return false;
        values.push_back(v);
    }
    return true;
}
