#pragma once

#include <QString>

// A character as the log names it: itself in German quotes and its code point, "„€“ (U+20AC)".
inline QString shownCharacter(char32_t character)
{
    return QStringLiteral("„%1“ (U+%2)")
        .arg(QString::fromUcs4(&character, 1),
             QString::number(static_cast<quint32>(character), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}
