// The Unicode label: characters beyond any 8-bit code page, auto size, vertical layout, the word-wrap
// ellipsis, the disabled look, accelerators and repaints.
#include "layout/ColorConversion.h"
#include "layout/TUnicodeLabel.h"

#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {

// One call of DrawTextW. A null painter means the label only measured the text, and then pen stays
// an invalid QColor.
struct TextCall
{
    bool drawn; // false: measured
    QRect rect;
    QString text;
    QColor pen;
};

// Records every text the label draws or measures, and counts its paints.
class RecordingLabel : public TUnicodeLabel
{
public:
    using TUnicodeLabel::TUnicodeLabel;
    // Calls pile up across measuring and painting until paintNow clears them, so a test sees only
    // what one render did.
    QList<TextCall> calls;
    int paints = 0;

    // Only the calls that really drew, in call order; measurements made while auto-sizing are
    // dropped.
    QList<TextCall> drawn() const
    {
        QList<TextCall> result;
        for (const TextCall& c : calls) {
            if (c.drawn)
                result << c;
        }
        return result;
    }
    // Paints the label into an image and returns the texts drawn by that paint.
    QList<TextCall> paintNow()
    {
        // Clearing first drops the measurements SetCaption and setFont made earlier, so the result
        // belongs to this render alone.
        calls.clear();
        QImage image(size(), QImage::Format_ARGB32);
        render(&image);
        return drawn();
    }

protected:
    // The override only records the call and then delegates, so the label's drawing is unchanged.
    QRect
    DrawTextW(QPainter* painter, const QRect& rect, int flags, TEllipsisPosition ellipsis, const QString& text) override
    {
        calls << TextCall{painter != nullptr, rect, text, painter ? painter->pen().color() : QColor()};
        return TUnicodeLabel::DrawTextW(painter, rect, flags, ellipsis, text);
    }
    void paintEvent(QPaintEvent* event) override
    {
        // Counted before delegating, so paints tells whether Qt delivered a paint event at all.
        ++paints;
        TUnicodeLabel::paintEvent(event);
    }
};

// A fixed pixel size makes every expected width and height computable from QFontMetrics of this
// same font.
QFont testFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    return f;
}

} // namespace

class TestUnicodeLabel : public QObject
{
    Q_OBJECT

private slots:
    // Without a caption or font change the label keeps its 65 by 17 size, even though AutoSize is
    // on.
    void newLabel()
    {
        TUnicodeLabel label;
        QCOMPARE(label.size(), QSize(65, 17));
        QVERIFY(label.AutoSize());
        QVERIFY(label.ShowAccelChar());
        QVERIFY(!label.WordWrap());
        QCOMPARE(label.EllipsisPosition(), epNone);
        QVERIFY(label.Caption().isEmpty());
    }

    // The last row holds a character outside the Basic Multilingual Plane, which QString stores as
    // a surrogate pair.
    void showsCharactersOfEveryScript_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("Greek") << QStringLiteral("Ωμέγα λύκος");
        QTest::newRow("Cyrillic") << QStringLiteral("Жёлтый ключ");
        QTest::newRow("beyond the BMP") << QStringLiteral("x \U0001D11E y");
    }

    void showsCharactersOfEveryScript()
    {
        QFETCH(QString, caption);
        RecordingLabel label;
        label.setFont(testFont());
        label.SetCaption(caption);
        QCOMPARE(label.Caption(), caption);
        // Auto size makes the width exactly the bounding width Qt's metrics give for the caption
        // with no flags.
        QCOMPARE(label.width(), QFontMetrics(testFont()).boundingRect(QRect(), 0, caption).width());

        const QList<TextCall> drawn = label.paintNow();
        QCOMPARE(drawn.size(), 1);
        QCOMPARE(drawn[0].text, caption);
        // Something visible was drawn: the text's pixels differ from the background.
        QImage image(label.size(), QImage::Format_RGB32);
        label.render(&image);
        // The top-left pixel is taken as the background; any pixel that differs from it counts as
        // ink.
        const QColor ground = image.pixelColor(0, 0);
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y) {
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = image.pixelColor(x, y) != ground;
        }
        QVERIFY(ink);
    }

    // The shown column is the text whose width the label must take. An empty caption or a lone
    // accelerator mark is sized as one blank, so the label keeps a line's height. With
    // ShowAccelChar off, "&" is measured as is, and "a&&b" is measured as "a&b".
    void autoSizeKeepsOneLine_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("showAccelChar");
        QTest::addColumn<QString>("shown"); // what the label shows, without accelerator marks
        QTest::newRow("empty") << QString() << true << " ";
        QTest::newRow("lone accelerator mark") << "&" << true << " ";
        QTest::newRow("ampersand shown as is") << "&" << false << "&";
        QTest::newRow("escaped ampersand") << "a&&b" << true << "a&b";
    }

    void autoSizeKeepsOneLine()
    {
        QFETCH(QString, caption);
        QFETCH(bool, showAccelChar);
        QFETCH(QString, shown);
        TUnicodeLabel label;
        label.setFont(testFont());
        label.SetShowAccelChar(showAccelChar);
        // A different caption is set first so that the last SetCaption is a real change; an empty
        // caption would otherwise equal the new label's own and size nothing.
        label.SetCaption("something else");
        label.SetCaption(caption);
        const QFontMetrics metrics(testFont());
        // Whatever the caption, the height is one line of the font.
        QCOMPARE(label.height(), metrics.height());
        QCOMPARE(label.width(), metrics.boundingRect(QRect(), 0, shown).width());
    }

    // Both labels start at x 100 with width 65. After the longer caption, the left-justified one
    // keeps its left edge at 100. The right-justified one keeps its right edge at 164, so it grows
    // to the left by the same width.
    void autoSizeKeepsTheRightEdgeOfRightJustifiedLabels()
    {
        QWidget host;
        auto* left = new TUnicodeLabel(&host);
        auto* right = new TUnicodeLabel(&host);
        for (TUnicodeLabel* l : {left, right}) {
            l->setFont(testFont()); // sizes the empty label to one blank
            l->setGeometry(100, 10, 65, 17);
        }
        right->SetAlignment(taRightJustify);
        left->SetCaption("a much longer caption");
        right->SetCaption("a much longer caption");
        QCOMPARE(left->x(), 100);
        QCOMPARE(right->geometry().right(), 100 + 65 - 1);
        QCOMPARE(right->width(), left->width());
    }

    void verticalLayout_data()
    {
        QTest::addColumn<TTextLayout>("layout");
        QTest::addColumn<int>("expectedTop");
        // With a line height of 14, for example, the centred row expects a top of (60 − 14) / 2 =
        // 23 and the bottom row 46.
        const int line = QFontMetrics(testFont()).height();
        QTest::newRow("top") << tlTop << 0;
        QTest::newRow("centre") << tlCenter << (60 - line) / 2;
        QTest::newRow("bottom") << tlBottom << 60 - line;
    }

    void verticalLayout()
    {
        QFETCH(TTextLayout, layout);
        QFETCH(int, expectedTop);
        RecordingLabel label;
        label.setFont(testFont());
        // AutoSize is turned off so that the 200 by 60 size survives SetCaption and the vertical
        // placement has room to show.
        label.SetAutoSize(false);
        label.resize(200, 60);
        label.SetLayout(layout);
        label.SetCaption("Mitte");
        const QList<TextCall> drawn = label.paintNow();
        QCOMPARE(drawn.size(), 1);
        QCOMPARE(drawn[0].rect.top(), expectedTop);
        QCOMPARE(drawn[0].text, QStringLiteral("Mitte"));
    }

    // Two rows give a caption far longer than two lines with each ellipsis position, and one row
    // gives a caption that fits and must be drawn unchanged.
    void wrappedTextEndsInEllipsisAtAWord_data()
    {
        QTest::addColumn<TEllipsisPosition>("position");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("shortened");
        const QString longCaption = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa");
        QTest::newRow("end ellipsis") << epEndEllipsis << longCaption << true;
        QTest::newRow("word ellipsis") << epWordEllipsis << longCaption << true;
        QTest::newRow("fits") << epEndEllipsis << QStringLiteral("alpha beta") << false;
    }

    void wrappedTextEndsInEllipsisAtAWord()
    {
        QFETCH(TEllipsisPosition, position);
        QFETCH(QString, caption);
        QFETCH(bool, shortened);
        const QFontMetrics metrics(testFont());
        RecordingLabel label;
        label.setFont(testFont());
        label.SetAutoSize(false);
        label.SetWordWrap(true);
        label.SetEllipsisPosition(position);
        // Room for two lines of about four words.
        label.resize(metrics.horizontalAdvance("alpha beta gamma delta"), 2 * metrics.height());
        label.SetCaption(caption);

        const QList<TextCall> drawn = label.paintNow();
        QCOMPARE(drawn.size(), 1); // drawn once, nothing after the shortened text
        const QString text = drawn[0].text;
        if (!shortened) {
            QCOMPARE(text, caption);
            return;
        }
        QVERIFY2(text.endsWith("..."), qPrintable(text));
        // The text before the appended "..." must be a non-empty beginning of the caption.
        const QString kept = text.chopped(3);
        QVERIFY(!kept.isEmpty());
        QVERIFY(caption.startsWith(kept));
        QCOMPARE(caption.at(kept.size()), u' '); // cut at a word boundary
        // The shortened text, ellipsis included, must wrap within the label's height at the
        // label's width.
        const QRect needed = metrics.boundingRect(QRect(0, 0, label.width(), 1000), Qt::TextWordWrap, text);
        QVERIFY(needed.height() <= label.height());
        // The longest such text: one more word would not have fitted.
        const qsizetype nextBlank = caption.indexOf(u' ', kept.size() + 1);
        const QString longer = caption.left(nextBlank < 0 ? caption.size() : nextBlank) + "...";
        // The width narrowed by the ellipsis's advance stands for the room left for words, and the
        // one-word-longer text must then need more height than the label has.
        const int narrowed = label.width() - metrics.horizontalAdvance("...");
        QVERIFY(metrics.boundingRect(QRect(0, 0, narrowed, 1000), Qt::TextWordWrap, longer).height() > label.height());
    }

    // The render is compared pixel for pixel with what Qt draws itself. The picture is a clBtnFace
    // background with the window-text pen, and the caption is right-elided to 60 pixels with
    // mnemonics shown.
    void singleLineEllipsis()
    {
        RecordingLabel label;
        label.setFont(testFont());
        label.SetAutoSize(false);
        label.resize(60, 20);
        label.SetEllipsisPosition(epEndEllipsis);
        label.SetCaption("a caption far too long for sixty pixels");
        const QList<TextCall> drawn = label.paintNow();
        QCOMPARE(drawn.size(), 1);
        // The line is cut where it is drawn; the caption stays whole.
        QCOMPARE(label.Caption(), QStringLiteral("a caption far too long for sixty pixels"));
        QImage image(label.size(), QImage::Format_RGB32);
        label.render(&image);
        QImage expected(label.size(), QImage::Format_RGB32);
        // clBtnFace is converted through the label's own palette, the same way the label fills its
        // background.
        expected.fill(colorFromTColor(clBtnFace, label.palette()));
        QPainter p(&expected);
        p.setFont(testFont());
        p.setPen(label.palette().color(QPalette::WindowText));
        const QFontMetrics metrics(testFont());
        p.drawText(label.rect(),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                   metrics.elidedText(label.Caption(), Qt::ElideRight, 60, Qt::TextShowMnemonic));
        p.end();
        QCOMPARE(image, expected);
    }

    // A disabled caption is drawn twice: first in the highlight colour one pixel right and down,
    // then in the shadow colour at the text's place.
    void disabledLookIsEngraved()
    {
        RecordingLabel label;
        label.setFont(testFont());
        label.SetCaption("aus");
        label.setEnabled(false);
        const QList<TextCall> drawn = label.paintNow();
        QCOMPARE(drawn.size(), 2);
        QCOMPARE(drawn[0].rect, drawn[1].rect.translated(1, 1));
        QCOMPARE(drawn[0].pen, colorFromTColor(clBtnHighlight, label.palette()));
        QCOMPARE(drawn[1].pen, colorFromTColor(clBtnShadow, label.palette()));
    }

    void sameCaptionDoesNotRepaint()
    {
        RecordingLabel label;
        label.SetCaption("eins");
        label.show();
        // Paints are only counted once the window is exposed, since a hidden label gets no paint
        // events.
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QTRY_VERIFY(label.paints > 0);
        // The count is reset after the first paint, so only paints caused by the next SetCaption
        // are seen.
        label.paints = 0;
        label.SetCaption("eins");
        // processEvents lets any update that a repeated SetCaption might have queued reach
        // paintEvent before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(label.paints, 0);
        label.SetCaption("zwei");
        QTRY_VERIFY(label.paints > 0);
    }

    // The marked N of the caption becomes the shortcut; Alt+N must move focus from the first edit
    // to FocusControl, skipping the label, even with non-Latin text after it.
    void acceleratorFocusesFocusControl()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new QLineEdit(&window);
        auto* label = new TUnicodeLabel(&window);
        auto* target = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(label);
        layout->addWidget(target);
        label->SetCaption(QStringLiteral("&Name Ωμέγα"));
        label->SetFocusControl(target);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(target->hasFocus());
    }
};

QTEST_MAIN(TestUnicodeLabel)
#include "TestUnicodeLabel.moc"
