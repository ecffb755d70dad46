// What a docked window reserves at its edge: the strip it covers while it touches the edge, nothing
// once it is moved off it.
#include "platform/ApplicationBarStrut.h"

#include <QTest>

Q_DECLARE_METATYPE(BarEdge)
Q_DECLARE_METATYPE(std::optional<StrutPartial>)

namespace {

const QSize kDesktop(1024, 768);

// left, right, top, bottom, then the spans in the property's order.
StrutPartial strut(long left, long right, long top, long bottom, long from, long to)
{
    StrutPartial s{};
    s[0] = left;
    s[1] = right;
    s[2] = top;
    s[3] = bottom;
    const int span = left ? 4 : right ? 6 : top ? 8 : 10;
    s[span] = from;
    s[span + 1] = to;
    return s;
}

} // namespace

class TestApplicationBarStrut : public QObject
{
    Q_OBJECT

private slots:
    void strutForEdge_data()
    {
        QTest::addColumn<BarEdge>("edge");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<std::optional<StrutPartial>>("expected");
        const std::optional<StrutPartial> none;
        // clang-format off
        QTest::newRow("bottom, full width")      << BarEdge::Bottom << QRect(0, 588, 1024, 180)  << std::optional(strut(0, 0, 0, 180, 0, 1023));
        QTest::newRow("bottom, part of width")   << BarEdge::Bottom << QRect(100, 668, 640, 100) << std::optional(strut(0, 0, 0, 100, 100, 739));
        QTest::newRow("top, full width")         << BarEdge::Top    << QRect(0, 0, 1024, 256)    << std::optional(strut(0, 0, 256, 0, 0, 1023));
        QTest::newRow("left, full height")       << BarEdge::Left   << QRect(0, 0, 300, 768)     << std::optional(strut(300, 0, 0, 0, 0, 767));
        QTest::newRow("right, full height")      << BarEdge::Right  << QRect(724, 0, 300, 768)   << std::optional(strut(0, 300, 0, 0, 0, 767));
        QTest::newRow("right, part of height")   << BarEdge::Right  << QRect(824, 100, 200, 300) << std::optional(strut(0, 200, 0, 0, 100, 399));
        QTest::newRow("width past the desktop")  << BarEdge::Top    << QRect(-50, 0, 2000, 100)  << std::optional(strut(0, 0, 100, 0, 0, 1023));
        QTest::newRow("bottom, 1 px above edge") << BarEdge::Bottom << QRect(0, 587, 1024, 180)  << none;
        QTest::newRow("bottom, moved to top")    << BarEdge::Bottom << QRect(0, 0, 1024, 180)    << none;
        QTest::newRow("top, moved down")         << BarEdge::Top    << QRect(0, 10, 1024, 180)   << none;
        QTest::newRow("left, moved right")       << BarEdge::Left   << QRect(1, 0, 300, 768)     << none;
        QTest::newRow("right, 1 px short")       << BarEdge::Right  << QRect(723, 0, 300, 768)   << none;
        QTest::newRow("off the desktop")         << BarEdge::Bottom << QRect(2000, 588, 100, 180) << none;
        QTest::newRow("no size")                 << BarEdge::Bottom << QRect(0, 768, 1024, 0)    << none;
        // clang-format on
    }

    void strutForEdge()
    {
        QFETCH(BarEdge, edge);
        QFETCH(QRect, bounds);
        QFETCH(std::optional<StrutPartial>, expected);
        const std::optional<StrutPartial> actual = strutFor(edge, bounds, kDesktop);
        QCOMPARE(actual.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*actual, *expected);
    }
};

QTEST_GUILESS_MAIN(TestApplicationBarStrut)
#include "TestApplicationBarStrut.moc"
