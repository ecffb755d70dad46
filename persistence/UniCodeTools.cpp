/*
 * Converts between a QString and a text of '$'-prefixed hex UTF-16 code units separated by ';'.
 * Each code unit is one token, so a surrogate pair becomes two tokens. Parsing skips empty tokens
 * and can stop after a given number of units. On a bad token it leaves the result empty and
 * reports failure. The throwing form wraps that failure in EConvertError.
 */
#include "persistence/UniCodeTools.h"

#include "persistence/Exceptions.h"
#include "persistence/NumberText.h"
#include "persistence/Windows1252.h"

#include <algorithm>
#include <cstdio>

AnsiString WideStringToUnicodeNotation(const QString& text)
{
    AnsiString out;
    // Six bytes per unit: five for the token and one for the separator.
    out.reserve(static_cast<std::size_t>(text.size()) * 6);
    char token[8];
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0)
            out += ';';
        // A UTF-16 unit never exceeds FFFF, so each token is exactly five characters and fits the
        // buffer with its terminator; the letter A gives $0041.
        std::snprintf(token, sizeof token, "$%04X", static_cast<unsigned>(text.at(i).unicode()));
        out += token;
    }
    return out;
}

bool TryUnicodeNotationToWideString(const AnsiString& notation, QString& result)
{
    // -1 sets no limit on the number of units.
    return TryUnicodeNotationToWideString(notation, result, -1);
}

bool TryUnicodeNotationToWideString(std::string_view notation, QString& result, qsizetype maxUnits)
{
    result.clear();
    // Tokens end at ';'; empty ones (two separators in a row, a trailing one) are skipped.
    std::size_t start = 0;
    // With maxUnits 0 or more, parsing stops once that many units are collected, and the remaining
    // tokens are never examined. An invalid token after the limit therefore does not fail the
    // call.
    while (start < notation.size() && (maxUnits < 0 || result.size() < maxUnits)) {
        // find returns npos for the last token; min turns that into the end of the text.
        const std::size_t end = std::min(notation.find(';', start), notation.size());
        const std::string_view token = notation.substr(start, end - start);
        start = end + 1;
        if (token.empty())
            continue;
        std::int32_t unit = 0;
        // A token TryStrToInt rejects, or a value outside 0..65535, clears the partly built result
        // and fails the whole parse.
        if (!TryStrToInt(token, unit) || unit < 0 || unit > 65535) {
            result.clear();
            return false;
        }
        result.append(QChar(static_cast<char16_t>(unit)));
    }
    return true;
}

QString UnicodeNotationToWideString(const AnsiString& notation)
{
    QString result;
    if (!TryUnicodeNotationToWideString(notation, result))
        throw EConvertError(QStringLiteral("'%1' ist keine gültige Unicode-Zeichenumschreibung")
                                .arg(ansiToUnicode(notation))
                                .toStdString());
    return result;
}
