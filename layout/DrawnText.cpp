/*
 * Shortens display texts, marking any cut with an ellipsis.
 */
#include "layout/DrawnText.h"

namespace DrawnText {

QString bounded(const QString& text, qsizetype max)
{
    if (text.size() <= max)
        return text;
    qsizetype cut = max;
    // A high surrogate as the last kept character would split its pair, so it goes too.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

} // namespace DrawnText
