/*
 * Fits the size first and the position after it. Each length is brought into the range from the
 * minimum to the area's length, and the area wins when the minimum exceeds it. Only then is the
 * corner clamped, so that the window lies within the area at its fitted size. Each step that
 * changes a value appends one message to problems.
 */
#include "keyboard/placement/FitOnScreen.h"

#include <algorithm>

namespace {

// In 64 bits: a far-off position plus a large size would overflow int.
qint64 clampStart(qint64 start, qint64 length, qint64 areaStart, qint64 areaLength)
{
    // std::clamp needs the upper bound no lower than the lower one. This holds because the length
    // passed in never exceeds areaLength after fitting: area x 0, width 1920 and a window 800 wide
    // give the range 0 to 1120.
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

QString areaText(const QRect& area)
{
    return QStringLiteral("%1×%2 bei %3/%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
}

} // namespace

QRect FitOnScreen(const QRect& wanted, const QRect& available, const QSize& minimum, QStringList* problems)
{
    if (available.isEmpty())
        return wanted;
    const auto report = [problems](const QString& text) {
        if (problems)
            *problems << text;
    };

    const auto fitLength =
        [&](const char* name, int length, int least, int most, const QString& tooSmall, const QString& tooLarge) {
            // A wanted width of 2000 with minimum 400 on a 1920 area gives 1920 and the too-wide
            // message; a wanted width of 300 gives 400 and the too-narrow one.
            const int used = std::min(std::max(length, least), most);
            if (used < length)
                report(tooLarge.arg(QLatin1String(name)).arg(length).arg(used));
            else if (used > length)
                report(tooSmall.arg(QLatin1String(name)).arg(length).arg(used));
            return used;
        };
    const int width = fitLength("Width",
                                wanted.width(),
                                minimum.width(),
                                available.width(),
                                QStringLiteral("\"%1\" = %2 ist schmaler als das Mindestmaß; %3 gilt."),
                                QStringLiteral("\"%1\" = %2 ist breiter als der Bildschirm; %3 gilt."));
    const int height = fitLength("ClientHeight",
                                 wanted.height(),
                                 minimum.height(),
                                 available.height(),
                                 QStringLiteral("\"%1\" = %2 ist niedriger als das Mindestmaß; %3 gilt."),
                                 QStringLiteral("\"%1\" = %2 ist höher als der Bildschirm; %3 gilt."));

    const int left = int(clampStart(wanted.x(), width, available.x(), available.width()));
    const int top = int(clampStart(wanted.y(), height, available.y(), available.height()));
    if (left != wanted.x() || top != wanted.y()) {
        // Whether any of the window as asked for would have been seen tells a slip at an edge from
        // values meant for another screen.
        const bool partly = wanted.x() < qint64(available.x()) + available.width()
                            && qint64(wanted.x()) + wanted.width() > available.x()
                            && wanted.y() < qint64(available.y()) + available.height()
                            && qint64(wanted.y()) + wanted.height() > available.y();
        const QString where = partly ? QStringLiteral("lassen das Fenster über den Rand des Bildschirms (%1) ragen")
                                     : QStringLiteral("liegen außerhalb des Bildschirms (%1)");
        report(QStringLiteral("\"Left\"/\"Top\" = %1/%2 %3; das Fenster wird nach %4/%5 gesetzt.")
                   .arg(wanted.x())
                   .arg(wanted.y())
                   .arg(where.arg(areaText(available)))
                   .arg(left)
                   .arg(top));
    }
    return {left, top, width, height};
}
