/*
 * Fits the wanted outer rectangle to the screen one axis at a time with fit. Docking at the left
 * or right limits the width to half the screen, and docking at the top or bottom limits the
 * height. The length limit and the start are worked out in 64 bits and narrowed to int only at the
 * end. Each change adds a German phrase to reasons.
 */
#include "keyboard/placement/UsableBounds.h"

#include "layout/TOXLayoutOptionContainer.h"

#include <algorithm>

namespace {

// One direction of the window: its length limited to [least, most] (most wins), its start moved so
// that it lies within the area. In 64 bits: a far-off start plus a large length would overflow int.
struct Span
{
    qint64 start;
    qint64 length;
};

Span fit(Span wanted, qint64 least, qint64 most, qint64 areaStart, qint64 areaLength)
{
    // Most wins over least. For example, docked left on a 1920-wide screen, most is 960, so a
    // wanted width of 1200 with least 200 becomes 960.
    const qint64 length = std::min(std::max(wanted.length, least), most);
    // The length is at most most, which is never more than areaLength, so the clamp's upper bound
    // never falls below its lower one. For example, start 1500 with length 960 in the area 0..1920
    // moves to 960.
    const qint64 start = std::clamp(wanted.start, areaStart, areaStart + areaLength - length);
    return {start, length};
}

} // namespace

QRect UsableBounds(const QRect& wanted, const QRect& screen, const QSize& minimum, int dockEdge, QStringList* reasons)
{
    // Without a screen to fit into, the wanted rectangle comes back unchanged and no reason is
    // added.
    if (screen.isEmpty())
        return wanted;
    const auto report = [reasons](const QString& text) {
        if (reasons)
            *reasons << text;
    };
    const bool dockedAcross = dockEdge == alLeft || dockEdge == alRight;
    const bool dockedAlong = dockEdge == alTop || dockEdge == alBottom;
    const qint64 mostWidth = dockedAcross ? screen.width() / 2 : screen.width();
    const qint64 mostHeight = dockedAlong ? screen.height() / 2 : screen.height();

    const Span x = fit({wanted.x(), wanted.width()}, minimum.width(), mostWidth, screen.x(), screen.width());
    const Span y = fit({wanted.y(), wanted.height()}, minimum.height(), mostHeight, screen.y(), screen.height());

    const auto lengthReason =
        [&](qint64 asked, qint64 given, bool docked, const QString& larger, const QString& smaller) {
            // A shorter length than asked comes from the screen or its half; a longer one comes
            // from the minimum.
            if (given < asked) {
                report(docked ? QStringLiteral("%1 als die Hälfte des Bildschirms, die eine Leiste am Rand "
                                               "höchstens belegt (%2)")
                                    .arg(larger)
                                    .arg(given)
                              : QStringLiteral("%1 als der Bildschirm (%2)").arg(larger).arg(given));
            } else if (given > asked) {
                report(QStringLiteral("%1 als das Mindestmaß (%2)").arg(smaller).arg(given));
            }
        };
    lengthReason(wanted.width(), x.length, dockedAcross, QStringLiteral("breiter"), QStringLiteral("schmaler"));
    lengthReason(wanted.height(), y.length, dockedAlong, QStringLiteral("höher"), QStringLiteral("niedriger"));
    // A start moved on either axis adds a single phrase for both.
    if (x.start != wanted.x() || y.start != wanted.y())
        report(QStringLiteral("nicht ganz auf dem Bildschirm (%1×%2 bei %3/%4)")
                   .arg(screen.width())
                   .arg(screen.height())
                   .arg(screen.x())
                   .arg(screen.y()));
    // Each start now lies within the screen and each length is at most the screen's, so the
    // narrowing to int keeps the values.
    return {int(x.start), int(y.start), int(x.length), int(y.length)};
}
