#include "editor/inspector/LayoutOptionsMapping.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace vexedit {

int ScreenAlignmentIndex(TAlign align)
{
    switch (align) {
    case alLeft:
        return 1;
    case alRight:
        return 2;
    case alTop:
        return 3;
    case alBottom:
        return 4;
    default:
        return 0;
    }
}

TAlign ScreenAlignmentOfIndex(int index)
{
    switch (index) {
    case 1:
        return alLeft;
    case 2:
        return alRight;
    case 3:
        return alTop;
    case 4:
        return alBottom;
    default:
        return alNone;
    }
}

QString FormatAspectRatio(double ratio)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(ratio, 'f', 3);
}

std::optional<float> ParseAspectRatio(const QString& text)
{
    QString number = text.trimmed();
    // A layout saved under another locale, or a user used to the other separator: both are read.
    // More than one separator is grouping, which a ratio never needs.
    if (number.count(QLatin1Char(',')) + number.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    // A ratio below 0 gives the keyboard a negative side; 0 means "as the layout comes".
    if (value < 0)
        return std::nullopt;
    return static_cast<float>(value);
}

} // namespace vexedit
