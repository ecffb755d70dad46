/*
 * Reads a window's outer frame or its client geometry for each metric. Setting a metric turns an
 * outer value into the client rectangle by the frame's offsets and clamps it to the 16-bit ranges.
 * The result is handed to PlaceClientBounds, which the implementing part defines.
 */
#include "keyboard/placement/WindowMetrics.h"

#include <QWidget>

#include <algorithm>

namespace {

constexpr int kMinPosition = -32768;
constexpr int kMaxPosition = 32767;
constexpr int kMaxSize = 32767;

} // namespace

int WindowMetrics::Metric(WindowMetric metric) const
{
    const QWidget& window = Window();
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    switch (metric) {
    case WindowMetric::Left:
        return frame.x();
    case WindowMetric::Top:
        return frame.y();
    case WindowMetric::Width:
        return frame.width();
    case WindowMetric::Height:
        return frame.height();
    case WindowMetric::ClientWidth:
        return client.width();
    case WindowMetric::ClientHeight:
        return client.height();
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

void WindowMetrics::SetMetric(WindowMetric metric, int value)
{
    const QWidget& window = Window();
    const QRect frame = window.frameGeometry();
    QRect client = window.geometry();
    // The sum is formed in long long, so a value minus or plus the frame cannot overflow int
    // before it is clamped.
    const auto size = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, 0, kMaxSize));
    };
    const auto position = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, kMinPosition, kMaxPosition));
    };
    switch (metric) {
    case WindowMetric::Left:
        // The client keeps its offset from the frame's corner. For example, with a 4-pixel left
        // border, Left = 100 gives a client x of 104.
        client.moveLeft(position(static_cast<long long>(value) + client.x() - frame.x()));
        break;
    case WindowMetric::Top:
        client.moveTop(position(static_cast<long long>(value) + client.y() - frame.y()));
        break;
    case WindowMetric::Width:
        // The frame's extra width is subtracted. For example, a 1020-wide frame around a 1012-wide
        // client with Width = 800 gives a client width of 792.
        client.setWidth(size(static_cast<long long>(value) - (frame.width() - client.width())));
        break;
    case WindowMetric::Height:
        client.setHeight(size(static_cast<long long>(value) - (frame.height() - client.height())));
        break;
    case WindowMetric::ClientWidth:
        client.setWidth(size(value));
        break;
    case WindowMetric::ClientHeight:
        client.setHeight(size(value));
        break;
    }
    // Only the chosen value differs; the part's placement may still correct the rectangle.
    PlaceClientBounds(client);
}
