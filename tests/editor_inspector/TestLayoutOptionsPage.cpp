// The page "Layout-Eigenschaften": filling it, each control's change, the ratio text and the colours.
#include "EditorFixture.h"
#include "WheelOverControls.h"

#include "editor/inspector/LayoutOptionsMapping.h"
#include "editor/inspector/TColorBox.h"
#include "editor/inspector/TLayoutOptionsPage.h"
#include "layout/OrvexShared.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vexedit;

namespace {

// Every value the page edits, as one comparable text.
QString snapshot(const TLetterPanel& panel, const TOXLayoutOptionContainer& options)
{
    // Reads the values from the panel's line model rather than from the panel's own fields.
    // Booleans print as 0 or 1 and the colour prints in base 16 without leading zeros, so 0x123456
    // appears as "color=123456". The ratio uses nine significant digits so that float rounding
    // shows in a comparison.
    const TLetterLineModel& m = *panel.LetterLineModel();
    return QStringLiteral("fill=%1 upper=%2 uni=%3 transp=%4 color=%5 l=%6 r=%7 t=%8 b=%9 ratio=%10 align=%11 bar=%12")
        .arg(m.AutoFill)
        .arg(m.AutoUpperCaption)
        .arg(m.UniCode)
        .arg(m.Transparent)
        .arg(m.BackgroundColor, 0, 16)
        .arg(m.MarginLeft)
        .arg(m.MarginWidth)
        .arg(m.MarginTop)
        .arg(m.MarginHeight)
        .arg(double(options.AspectRatio), 0, 'g', 9)
        .arg(int(options.Align))
        .arg(options.ActAsApplicationBar);
}

// A page already filled from a panel and a layout option container whose values are chosen to test
// the edge cases; the members are declared in the order the constructor needs them.
struct Page
{
    Page()
    {
        // Fills the panel first, because the values set below overwrite some of the panel's model
        // fields.
        fillPanel(panel);
        // Values the controls cannot show as they are.
        TLetterLineModel& m = *panel.LetterLineModel();
        m.BackgroundColor = 0x123456;
        // The margin spin shows 10000 for this value while the model keeps 20000, so a write-back
        // of the shown value would show up in the snapshot.
        m.MarginTop = 20000;
        // AutoFill starts true, so clicking its check box in a test gives "fill=0".
        m.AutoFill = true;
        options.AspectRatio = 1.33333f;
        // alClient has no entry in the alignment combo box and is shown as index 0.
        options.Align = alClient;
        // The document is set before showing; ShowLayoutOptions reads the panel and options that
        // were passed here.
        page.SetDocument(&panel, &options);
        page.ShowLayoutOptions();
    }
    template <typename T>
    T* control(const char* name)
    {
        // Looks the control up by object name; a missing name stops the whole run at once instead
        // of leaving a null pointer that would crash later.
        T* c = page.findChild<T*>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    TLetterPanel panel;
    TOXLayoutOptionContainer options;
    TLayoutOptionsPage page;
};

} // namespace

class TestLayoutOptionsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // German locale, so the ratio edit shows and parses a decimal comma, as in "1,333".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // Showing the page may clamp or fall back on values it cannot show, but it must never write
    // those back or emit layoutOptionsApplied.
    void showingChangesNothing()
    {
        TLetterPanel panel;
        fillPanel(panel);
        TLetterLineModel& m = *panel.LetterLineModel();
        m.BackgroundColor = 0x123456;
        m.MarginTop = 20000;
        TOXLayoutOptionContainer options;
        options.AspectRatio = 1.33333f;
        options.Align = alClient;
        const QString before = snapshot(panel, options);
        TLayoutOptionsPage page;
        QSignalSpy applied(&page, &TLayoutOptionsPage::layoutOptionsApplied);
        page.SetDocument(&panel, &options);
        page.ShowLayoutOptions();
        QCOMPARE(snapshot(panel, options), before);
        QCOMPARE(applied.count(), 0);
        // 1.33333 is shown with three decimals and the locale's comma.
        QCOMPARE(page.findChild<QLineEdit*>("AspectRationEdit")->text(), "1,333");
        QCOMPARE(page.findChild<QComboBox*>("ScreenAlignmentComboBox")->currentIndex(), 0);
        QCOMPARE(page.findChild<QSpinBox*>("MarginTopSpin")->value(), 10000);
        QCOMPARE(page.findChild<TColorBox*>("BKColorBox")->Selected(), 0x123456);
        // The panel took the layout's options.
        QCOMPARE(panel.Color(), 0x123456);
        QCOMPARE(panel.MarginTop, 20000);
    }

    void showsEachOption_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("auto fill")     << "AutoFill"            << "AutoFillCheckBox"            << "0";
        QTest::newRow("upper case")    << "AutoUpperCaption"    << "AutoUpperCaseCheckBox"       << "1";
        QTest::newRow("unicode")       << "UniCode"             << "UniCodeCheckBox"             << "1";
        QTest::newRow("transparent")   << "Transparent"         << "TransparentCheckBox"         << "0";
        QTest::newRow("app bar")       << "ActAsApplicationBar" << "ActAsApplicationBarCheckBox" << "1";
        QTest::newRow("margin left")   << "MarginLeft"          << "MarginLeftSpin"              << "21";
        QTest::newRow("margin right")  << "MarginWidth"         << "MarginWidthSpin"             << "22";
        QTest::newRow("margin top")    << "MarginTop"           << "MarginTopSpin"               << "23";
        QTest::newRow("margin bottom") << "MarginHeight"        << "MarginHeightSpin"            << "24";
        QTest::newRow("align right")   << "Align"               << "ScreenAlignmentComboBox"     << "rechter Bildschirmrand";
        QTest::newRow("listed colour") << "BackgroundColor"     << "BKColorBox"                  << "Rot";
        QTest::newRow("ratio")         << "AspectRatio"         << "AspectRationEdit"            << "0,750";
        // clang-format on
    }

    void showsEachOption()
    {
        QFETCH(QString, option);
        QFETCH(QString, control);
        QFETCH(QString, shown);
        TLetterPanel panel;
        fillPanel(panel);
        TLetterLineModel& m = *panel.LetterLineModel();
        TOXLayoutOptionContainer options;
        // Keys must match the option column, because set.value returns an empty function for any
        // other key.
        const QMap<QString, std::function<void()>> set{
            {"AutoFill",
             [&] {
                 m.AutoFill = false;
             }},
            {"AutoUpperCaption",
             [&] {
                 m.AutoUpperCaption = true;
             }},
            {"UniCode",
             [&] {
                 m.UniCode = true;
             }},
            {"Transparent",
             [&] {
                 m.Transparent = false;
             }},
            {"ActAsApplicationBar",
             [&] {
                 options.ActAsApplicationBar = true;
             }},
            {"MarginLeft",
             [&] {
                 m.MarginLeft = 21;
             }},
            {"MarginWidth",
             [&] {
                 m.MarginWidth = 22;
             }},
            {"MarginTop",
             [&] {
                 m.MarginTop = 23;
             }},
            {"MarginHeight",
             [&] {
                 m.MarginHeight = 24;
             }},
            {"Align",
             [&] {
                 options.Align = alRight;
             }},
            {"BackgroundColor",
             [&] {
                 m.BackgroundColor = 0x0000FF;
             }},
            {"AspectRatio",
             [&] {
                 options.AspectRatio = 0.75f;
             }},
        };
        // The value is changed before SetDocument, so the page reads it when it is shown.
        set.value(option)();
        TLayoutOptionsPage page;
        page.SetDocument(&panel, &options);
        page.ShowLayoutOptions();
        QWidget* w = page.findChild<QWidget*>(control);
        QVERIFY(w);
        QString text;
        // The colour box has no branch of its own and is read as a QComboBox by its current text.
        if (auto* box = qobject_cast<QCheckBox*>(w))
            text = QString::number(box->isChecked());
        else if (auto* spin = qobject_cast<QSpinBox*>(w))
            text = QString::number(spin->value());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            text = edit->text();
        else
            text = qobject_cast<QComboBox*>(w)->currentText();
        QCOMPARE(text, shown);
    }

    void eachControlWritesOnlyItsValue_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("input");
        // The key before '=' picks the snapshot entry, and the rest is the value expected after
        // the change.
        QTest::addColumn<QString>("changed"); // the snapshot entry that changes, with its new value
        // clang-format off
        QTest::newRow("auto fill")       << "AutoFillCheckBox"            << QVariant()    << "fill=0";
        QTest::newRow("upper case")      << "AutoUpperCaseCheckBox"       << QVariant()    << "upper=1";
        QTest::newRow("unicode")         << "UniCodeCheckBox"             << QVariant()    << "uni=1";
        QTest::newRow("transparent")     << "TransparentCheckBox"         << QVariant()    << "transp=0";
        QTest::newRow("app bar")         << "ActAsApplicationBarCheckBox" << QVariant()    << "bar=1";
        QTest::newRow("margin left")     << "MarginLeftSpin"              << QVariant(12)  << "l=12";
        QTest::newRow("margin right")    << "MarginWidthSpin"             << QVariant(13)  << "r=13";
        QTest::newRow("margin top")      << "MarginTopSpin"               << QVariant(14)  << "t=14";
        QTest::newRow("margin bottom")   << "MarginHeightSpin"            << QVariant(15)  << "b=15";
        // Combo index 1 is alLeft, whose int value is 3 in the snapshot; index 4 is alBottom,
        // whose value is 2.
        QTest::newRow("align left")      << "ScreenAlignmentComboBox"     << QVariant(1)   << "align=3";
        QTest::newRow("align bottom")    << "ScreenAlignmentComboBox"     << QVariant(4)   << "align=2";
        // Index 2 counts the custom colour entry at the top of the list, and the stored colour
        // prints as hex "80".
        QTest::newRow("colour list")     << "BKColorBox"                  << QVariant(2)   << "color=80";
        // Typed with a German comma; the snapshot prints 2.5 with a point because its placeholders
        // carry no L flag.
        QTest::newRow("ratio")           << "AspectRationEdit"            << QVariant("2,5") << "ratio=2.5";
        // clang-format on
    }

    void eachControlWritesOnlyItsValue()
    {
        QFETCH(QString, control);
        QFETCH(QVariant, input);
        QFETCH(QString, changed);
        Page p;
        QSignalSpy applied(&p.page, &TLayoutOptionsPage::layoutOptionsApplied);
        QSignalSpy built(&p.panel, &TLetterPanel::letterButtonsBuilt);
        // Expected text is the snapshot before the change with one entry replaced.
        QStringList expected = snapshot(p.panel, p.options).split(' ');
        // The key keeps its '=', so "t=" matches only the top margin and not "transp=".
        const QString key = changed.section('=', 0, 0) + '=';
        for (QString& entry : expected) {
            if (entry.startsWith(key))
                entry = changed;
        }
        QWidget* w = p.page.findChild<QWidget*>(control);
        QVERIFY(w);
        // The page reacts to changes made in code, so click, setValue, setText and setCurrentIndex
        // stand in for user input.
        if (auto* box = qobject_cast<QCheckBox*>(w))
            box->click();
        else if (auto* spin = qobject_cast<QSpinBox*>(w))
            spin->setValue(input.toInt());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(input.toString());
        else
            qobject_cast<QComboBox*>(w)->setCurrentIndex(input.toInt()); // colour list: offset by the custom entry
        // Only the one entry may differ, which means no other control wrote back a value while the
        // page was being shown or edited.
        QCOMPARE(snapshot(p.panel, p.options), expected.join(' '));
        // Each single edit applies once and rebuilds the letter buttons once.
        QCOMPARE(applied.count(), 1);
        QCOMPARE(built.count(), 1);
        // The panel has the model's options, the ones it writes when the layout is saved.
        const TLetterLineModel& m = *p.panel.LetterLineModel();
        // These panel fields must follow the model after an edit.
        QCOMPARE(p.panel.AutoFill, m.AutoFill);
        QCOMPARE(p.panel.AutoUpperCaption, m.AutoUpperCaption);
        QCOMPARE(p.panel.UniCode, m.UniCode);
        QCOMPARE(p.panel.Transparent, m.Transparent);
        QCOMPARE(p.panel.MarginLeft, m.MarginLeft);
        QCOMPARE(p.panel.MarginWidth, m.MarginWidth);
        QCOMPARE(p.panel.Color(), m.BackgroundColor);
    }

    void ratioEdit_data()
    {
        QTest::addColumn<QString>("typed");
        // A negative stored value marks a rejected entry, where AspectRatio keeps the fixture's
        // 1.33333f.
        QTest::addColumn<double>("stored"); // -1: the last good value stays
        // clang-format off
        QTest::newRow("integer")          << "3"       << 3.0;
        QTest::newRow("decimal comma")    << "1,5"     << 1.5;
        // A decimal point is accepted even under the German locale.
        QTest::newRow("decimal point")    << "1.5"     << 1.5;
        QTest::newRow("blanks")           << " 2,25 "  << 2.25;
        QTest::newRow("zero")             << "0"       << 0.0;
        QTest::newRow("letter")           << "1,5x"    << -1.0;
        QTest::newRow("empty")            << ""        << -1.0;
        // A group separator mixed with a decimal comma is rejected rather than read as 1000.5.
        QTest::newRow("two separators")   << "1.000,5" << -1.0;
        // 1e39 is larger than the biggest float, so it cannot be stored in the single-precision
        // AspectRatio.
        QTest::newRow("beyond a single")  << "1e39"    << -1.0;
        QTest::newRow("negative")         << "-5"      << -1.0;
        QTest::newRow("negative decimal") << "-0,5"    << -1.0;
        // clang-format on
    }

    void ratioEdit()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        Page p;
        auto* edit = p.control<QLineEdit>("AspectRationEdit");
        auto* message = p.control<QLabel>("AspectRatioMessageLabel");
        // Setting the text is enough to trigger parsing; no return key or loss of focus is needed.
        edit->setText(typed);
        // A rejected entry leaves the stored value alone and shows the message label; an accepted
        // one hides the label.
        if (stored < 0) {
            QCOMPARE(p.options.AspectRatio, 1.33333f);
            QVERIFY(!message->isHidden());
            QCOMPARE(message->text(), "bitte geben Sie eine gültige Zahl ein.");
        } else {
            QCOMPARE(p.options.AspectRatio, float(stored));
            QVERIFY(message->isHidden());
        }
    }

    void ratioButtonMeasuresThePanel()
    {
        Page p;
        // Width over height: 600 / 200 gives 3, shown as "3,000" and stored as 3.0f.
        p.panel.resize(600, 200);
        p.control<QToolButton>("AspectRatioButton")->click();
        QCOMPARE(p.control<QLineEdit>("AspectRationEdit")->text(), "3,000");
        QCOMPARE(p.options.AspectRatio, 3.0f);
    }

    void alignmentToIndex_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("index");
        // clang-format off
        QTest::newRow("none")   << int(alNone)   << 0;
        QTest::newRow("top")    << int(alTop)    << 3;
        QTest::newRow("bottom") << int(alBottom) << 4;
        QTest::newRow("left")   << int(alLeft)   << 1;
        QTest::newRow("right")  << int(alRight)  << 2;
        QTest::newRow("client") << int(alClient) << 0;
        QTest::newRow("custom") << int(alCustom) << 0;
        // clang-format on
    }

    void alignmentToIndex()
    {
        QFETCH(int, align);
        QFETCH(int, index);
        QCOMPARE(ScreenAlignmentIndex(static_cast<TAlign>(align)), index);
    }

    void indexToAlignment_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("align");
        // clang-format off
        QTest::newRow("no selection") << -1 << int(alNone);
        QTest::newRow("0")            << 0  << int(alNone);
        QTest::newRow("1")            << 1  << int(alLeft);
        QTest::newRow("2")            << 2  << int(alRight);
        QTest::newRow("3")            << 3  << int(alTop);
        QTest::newRow("4")            << 4  << int(alBottom);
        // clang-format on
    }

    void indexToAlignment()
    {
        QFETCH(int, index);
        QFETCH(int, align);
        QCOMPARE(int(ScreenAlignmentOfIndex(index)), align);
    }

    void colourFromTheDialogStays()
    {
        Page p;
        TColor asked = 0;
        // Replaces the colour dialog with a stub that records the colour it was offered and
        // returns a fixed one.
        p.page.ChooseColor = [&](TColor current) -> std::optional<TColor> {
            asked = current;
            return 0x102030;
        };
        p.control<QToolButton>("BKColorButton")->click();
        // The dialog is offered the model's current colour.
        QCOMPARE(asked, 0x123456);
        QCOMPARE(p.panel.LetterLineModel()->BackgroundColor, 0x102030);
        // Edits to other controls write the page's values back; the dialog colour must survive
        // them and must not be replaced by a colour from the list.
        p.control<QSpinBox>("MarginLeftSpin")->setValue(3);
        p.control<QCheckBox>("AutoFillCheckBox")->click();
        QCOMPARE(p.panel.LetterLineModel()->BackgroundColor, 0x102030);
        QCOMPARE(p.panel.Color(), 0x102030);
        // A cancelled dialog changes nothing.
        p.page.ChooseColor = [](TColor) -> std::optional<TColor> {
            return std::nullopt;
        };
        p.control<QToolButton>("BKColorButton")->click();
        QCOMPARE(p.panel.LetterLineModel()->BackgroundColor, 0x102030);
    }

    void autoUpperCaptionIsSaved()
    {
        Page p;
        p.control<QCheckBox>("AutoUpperCaseCheckBox")->click();
        // The temporary directory and its file are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString file = dir.filePath("upper.vxl");
        QString error;
        // SaveLayoutFile reports through its bool result and fills error on failure, and QVERIFY2
        // prints that error.
        QVERIFY2(SaveLayoutFile(file, p.options, p.panel, &error), qPrintable(error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Checks the saved text for the flag token, which shows that the click reached the data
        // that gets saved.
        QVERIFY(f.readAll().contains("AutoUpperCaption=BOOLEAN(True);"));
    }

    // The wheel turned over a control on its way down the page scrolls the page and changes nothing (the
    // screen position would dock the keyboard); a control clicked or tabbed into takes it.
    void wheelNeedsFocus()
    {
        Page p;
        p.page.resize(420, 160); // lower than its controls: the page scrolls
        // The page has to be shown and active, because whether a control takes the wheel depends
        // on its focus.
        p.page.show();
        QVERIFY(QTest::qWaitForWindowActive(&p.page));
        // The callback gives the snapshot before and after each wheel turn, so any changed value
        // is caught; the returned list names the controls that were checked.
        const QStringList checked = wheel::checkWheelNeedsFocus(&p.page, [&p] {
            return snapshot(p.panel, p.options);
        });
        // Every spin box and combo box on the page must have been checked.
        QCOMPARE(checked.size(), wheel::spinAndComboBoxes(&p.page).size());
    }
};

// QTEST_MAIN creates the application and runs every private slot; the .moc include is needed
// because the Q_OBJECT class sits in this .cpp.
QTEST_MAIN(TestLayoutOptionsPage)
#include "TestLayoutOptionsPage.moc"
