// The key inspector: what an edit in its grid does to the panel.
#include "EditorFixture.h"

#include "editor/inspector/TKeyInspectorForm.h"
#include "editor/inspector/TLayoutOptionsPage.h"
#include "layout/LayoutTranslators.h"
#include "layout/TImageList.h"
#include "layout/TOXLayoutOptionContainer.h"
#include "persistence/Kwobjecttools.h"
#include "persistence/Windows1252.h"
#include "propertygrid/TPropertyEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionComboBox>

using namespace vexedit;

namespace {

// Returns nullptr when the panel's widget for the key is not a TLetterSpeedButton.
TLetterSpeedButton* buttonOf(TLetterPanel& panel, const TLetterModel* key)
{
    return qobject_cast<TLetterSpeedButton*>(panel.FindLetterButton(key));
}

// Widgets that are not speed buttons are skipped; the list holds the keys whose button is marked
// active.
QList<TLetterModel*> activeKeys(TLetterPanel& panel)
{
    QList<TLetterModel*> keys;
    for (QWidget* w : panel.LetterButtons()) {
        auto* b = qobject_cast<TLetterSpeedButton*>(w);
        if (b && b->Active())
            keys << b->LetterModel();
    }
    return keys;
}

// What each key control shows: its place, font, colours, picture and caption.
QStringList looksOf(TLetterPanel& panel)
{
    // One line per widget, in the panel's order, so comparing two lists also compares their order.
    QStringList looks;
    for (QWidget* w : panel.LetterButtons()) {
        auto* b = qobject_cast<TLetterSpeedButton*>(w);
        if (!b) {
            // Widgets that are not key buttons are described by their geometry only.
            looks << QStringLiteral("cell %1").arg(QVariant(w->geometry()).toString());
            continue;
        }
        // The picture enters the description as a hash of its bytes, so two pictures with equal
        // pixels give equal lines.
        const QImage glyph = b->glyph();
        looks << QStringLiteral("%1,%2 %3x%4 %5 %6/%7 active %8 picture %9 %10 \"%11\"")
                     .arg(b->x())
                     .arg(b->y())
                     .arg(b->width())
                     .arg(b->height())
                     .arg(b->font().toString())
                     .arg(b->color())
                     .arg(b->fontColor())
                     .arg(b->ActiveColor())
                     .arg(glyph.isNull() ? QStringLiteral("none")
                                         : QString::number(qHashBits(glyph.constBits(), glyph.sizeInBytes())))
                     .arg(b->uniCode())
                     .arg(b->caption());
    }
    return looks;
}

struct Editor
{
    // Connects the parts as the main window does, before any test touches them.
    Editor()
    {
        fillPanel(panel);
        inspector.SetLetterPanel(&panel);
        page.SetDocument(&panel, &options);
        // As the main window wires them, through its document's one notice of every change.
        QObject::connect(&inspector, &TKeyInspectorForm::edited, &page, &TLayoutOptionsPage::ShowValues);
        QObject::connect(
            &page, &TLayoutOptionsPage::layoutOptionsApplied, &inspector, &TKeyInspectorForm::RefreshValues);
    }
    // The active key: marked in the panel and shown in the inspector, as the main window does it.
    TLetterModel* activate(int row, int index)
    {
        TLetterModel* key = panel.LetterLineModel()->GetLetter(row, index);
        // Marks the button and shows the key; tests that check the frame rely on this pair of
        // steps.
        buttonOf(panel, key)->SetActive(true);
        inspector.ShowObject(key);
        return key;
    }
    // Declared first, so it is destroyed last, after the inspector and page that point at it.
    TLetterPanel panel;
    TOXLayoutOptionContainer options;
    TLayoutOptionsPage page;
    TKeyInspectorForm inspector;
};

} // namespace

class TestKeyInspectorForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Makes German the default QLocale for every test in this class.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Undone in cleanupTestCase.
        RegisterLayoutPropertyTranslators();
    }
    void cleanupTestCase()
    {
        UnRegisterLayoutPropertyTranslators();
    }

    void window()
    {
        TKeyInspectorForm inspector;
        QCOMPARE(inspector.windowTitle(), "Tasten-Inspektor");
        QVERIFY(inspector.windowFlags() & Qt::WindowStaysOnTopHint);
        // The grid starts with an image list of 4 images.
        QCOMPARE(inspector.KeyInspector()->Images->Count(), 4);
        TLetterModel key;
        inspector.ShowObject(&key);
        // A default key fills 22 rows.
        QCOMPARE(inspector.KeyInspector()->RowCount(), 22); // no object-valued rows
        inspector.ShowObject(nullptr);
        QCOMPARE(inspector.KeyInspector()->RowCount(), 1);
        // With no object, the grid keeps a single cell with no control in it.
        QCOMPARE(inspector.KeyInspector()->ColCount(), 1); // one empty cell, not a row of two
        QCOMPARE(inspector.KeyInspector()->GetCellControl(0, 0), nullptr);
        // Column 1 does not exist with one column, so this lookup also yields nullptr.
        QCOMPARE(inspector.KeyInspector()->GetCellControl(1, 0), nullptr);
    }

    // Whatever size the window takes, both columns are half the grid's width and every control lies on
    // its cell, also the rows that were out of view before.
    void columnsFollowTheWindow_data()
    {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("then");
        QTest::newRow("larger") << QSize(210, 300) << QSize(420, 720);
        // One row grows the window and one shrinks it, because rows that come into view and
        // controls that must shrink both need checking.
        QTest::newRow("smaller") << QSize(500, 720) << QSize(260, 300);
    }

    void columnsFollowTheWindow()
    {
        QFETCH(QSize, first);
        QFETCH(QSize, then);
        Editor e;
        e.inspector.resize(first);
        e.inspector.show();
        // Waits until the window is on screen, so later resizes reach a laid-out grid.
        QVERIFY(QTest::qWaitForWindowExposed(&e.inspector));
        e.activate(0, 0);
        e.inspector.resize(then);
        TPropertyGrid& grid = *e.inspector.KeyInspector();
        const auto laidOut = [&] {
            // Integer halves: a viewport 401 px wide gives 200 px for each column.
            const int half = grid.viewport()->width() / 2;
            if (grid.ColWidth(0) != half || grid.ColWidth(1) != half)
                return false;
            for (int r = 0; r < grid.RowCount(); ++r) {
                const QRect cell = grid.CellRect(1, r);
                QWidget* control = grid.GetCellControl(1, r);
                // Every row of column 1 must have a control lying horizontally on its cell.
                if (!control || control->x() != cell.x() || control->width() != cell.width())
                    return false;
            }
            return true;
        };
        // The grid lays itself out again after the resize, so the check is polled until it holds.
        QTRY_VERIFY(laidOut());
        // The last rows ("Aktionsname", "Zeile") are in view in the tall window and show their values.
        if (then.height() > 600) {
            // Looks up the row by its property name; line is null if no such row exists.
            QWidget* line = grid.GetCellControl(1, gridRowOf(grid, "Line"));
            QVERIFY(line->width() > 0);
        }
        QVERIFY(!grid.horizontalScrollBar()->isVisible());
    }

    // At its first display, in its default size, every label and the longest value can be read: the
    // columns leave room for the vertical scroll bar, and no horizontal one appears.
    void defaultSizeShowsLabelsAndValues_data()
    {
        QTest::addColumn<bool>("layout");
        QTest::newRow("a key") << false;
        QTest::newRow("the layout") << true;
    }

    void defaultSizeShowsLabelsAndValues()
    {
        QFETCH(bool, layout);
        Editor e;
        e.inspector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e.inspector));
        TLetterModel* key = e.panel.LetterLineModel()->GetLetter(0, 0);
        // Set before the key is shown, so the grid measures the longest type name.
        key->LetterType = ltMultipleUniCodeKeys; // the longest type name
        if (layout)
            e.inspector.ShowObject(e.panel.LetterLineModel());
        else
            e.inspector.ShowObject(key);
        TPropertyGrid& grid = *e.inspector.KeyInspector();
        // Waits until the columns have settled at half the viewport.
        QTRY_COMPARE(grid.ColWidth(1), grid.viewport()->width() / 2);
        QVERIFY(!grid.horizontalScrollBar()->isVisible());
        for (int r = 0; r < grid.RowCount(); ++r) {
            auto* label = qobject_cast<QLabel*>(grid.GetCellControl(0, r));
            if (!label || grid.CellRect(0, r).isEmpty())
                continue; // a set's detail button, or a row out of view
            // A label narrower than its size hint would cut its text.
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 of %3 px")
                                    .arg(label->text())
                                    .arg(label->width())
                                    .arg(label->sizeHint().width())));
        }
        if (!layout) {
            auto* type = qobject_cast<QComboBox*>(grid.GetCellControl(1, gridRowOf(grid, "LetterType")));
            QVERIFY(type);
            QStyleOptionComboBox option;
            option.initFrom(type);
            // The combo is measured as an editable one, so the rect is the text field inside the
            // frame and arrow.
            option.editable = true;
            const QRect text =
                type->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, type);
            // The current text's width must fit inside that field.
            QVERIFY2(type->fontMetrics().horizontalAdvance(type->currentText()) <= text.width(),
                     qPrintable(QStringLiteral("%1 px").arg(text.width())));
        }
    }

    // A key type typed into the grid but not confirmed with Enter is written nowhere: not into the key
    // shown, and not into the key shown before when another key is clicked meanwhile.
    void typedKeyTypeWithoutEnterWritesNothing()
    {
        Editor e;
        e.inspector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e.inspector));
        TLetterModel* r = e.activate(0, 0);
        TLetterModel* t = e.panel.LetterLineModel()->GetLetter(0, 1);
        TPropertyGrid& grid = *e.inspector.KeyInspector();
        auto* type = qobject_cast<QComboBox*>(grid.GetCellControl(1, gridRowOf(grid, "LetterType")));
        QVERIFY(type);
        // Keys typed into the combo only arrive once it has focus, which comes from the window
        // system, so the focus is polled.
        type->setFocus();
        QTRY_VERIFY(type->hasFocus());
        // Selecting everything makes the typed text replace "ltSimpleKey".
        type->lineEdit()->selectAll();
        QTest::keyClicks(type->lineEdit(), "ltsp"); // completed to ltSpace
        // Created after typing, so it counts only rebuilds that follow the switch to the other
        // key.
        QSignalSpy built(&e.panel, &TLetterPanel::letterButtonsBuilt);
        e.activate(0, 1); // another key clicked: the inspector shows it
        // Switching keys does not confirm the typed text, so neither key changes type.
        QCOMPARE(r->LetterType, ltSimpleKey);
        QCOMPARE(t->LetterType, ltSimpleKey);
        QCOMPARE(built.count(), 0);
        // The combo now shows the new key's type, not the text typed for the old one.
        QCOMPARE(type->currentText(), "ltSimpleKey");
    }

    // Input the key cannot take, or a value it takes otherwise, leaves the grid showing what the key
    // holds once confirmed; a refusal says why, and the next edit that goes through takes the message
    // away. A number refused leaves the key as it was before the first keystroke, not with the part of
    // the number written on the way (300 does not leave 30).
    void refusedInputShowsTheKeysValue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held"); // what the key then holds, as the grid shows it
        QTest::addColumn<bool>("refused");
        // clang-format off
        QTest::newRow("caption outside Windows-1252") << int(ltSimpleKey)   << "Caption"            << "Pfeil→Ω" << "A"  << true;
        // Key (0,0) is the character key "A", whose key code stays 65, the code of "A".
        QTest::newRow("key code of a letter key")     << int(ltSimpleKey)   << "VirtualKeyCode"     << "30"      << "65" << true;
        QTest::newRow("key code 300")                 << int(ltKeyCodeOnly) << "VirtualKeyCode"     << "300"     << "0"  << true;
        // 200 is taken, while 300 is refused.
        QTest::newRow("key code 200")                 << int(ltKeyCodeOnly) << "VirtualKeyCode"     << "200"     << "200" << false;
        QTest::newRow("width 0")                      << int(ltSimpleKey)   << "WidthScale"         << "0"       << "1"  << true;
        QTest::newRow("width -3")                     << int(ltSimpleKey)   << "WidthScale"         << "-3"      << "1"  << true;
        QTest::newRow("width 99999")                  << int(ltSimpleKey)   << "WidthScale"         << "99999"   << "1"  << true;
        // The widths 0, -3 and 99999 are refused and leave 1; 4 is taken.
        QTest::newRow("width 4")                      << int(ltSimpleKey)   << "WidthScale"         << "4"       << "4"  << false;
        QTest::newRow("picture -5")                   << int(ltSimpleKey)   << "InternalGlyphIndex" << "-5"      << "-1" << true;
        // Picture numbers outside the image list are refused and leave -1.
        QTest::newRow("picture 9999")                 << int(ltSimpleKey)   << "InternalGlyphIndex" << "9999"    << "-1" << true;
        // clang-format on
    }

    void refusedInputShowsTheKeysValue()
    {
        QFETCH(int, type);
        QFETCH(QString, property);
        QFETCH(QString, typed);
        QFETCH(QString, held);
        QFETCH(bool, refused);
        Editor e;
        TLetterModel* key = e.panel.LetterLineModel()->GetLetter(0, 0);
        key->LetterType = static_cast<TLetterType>(type);
        // Buttons are rebuilt so the panel matches the changed type before the key is activated.
        e.panel.RebuildLetterButtons();
        e.inspector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e.inspector));
        e.activate(0, 0);
        TPropertyGrid& grid = *e.inspector.KeyInspector();
        QWidget* control = grid.GetCellControl(1, gridRowOf(grid, property));
        QVERIFY(control);
        // Scrolls the row into view so that its control is laid out and takes keys.
        grid.scrollTo(grid.model()->index(gridRowOf(grid, property), 1));
        control->setFocus();
        // Ctrl+A selects the old text so the typed text replaces it.
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        // Typed key by key, as a user types (QTest::keyClicks takes no characters outside Latin-1).
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::KeyAction::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // Return confirms, and the check below sees the key after the grid has accepted or refused
        // the input.
        QTest::keyClick(control, Qt::Key_Return);
        const TPropInfo info = GetPropInfoByName(key, property.toStdString());
        // Integer properties are compared as decimal numbers; strings are converted from the key's
        // 8-bit text to Unicode first.
        const QString value = info.PropType->Kind == tkInteger ? QString::number(GetOrdPropValue(key, info))
                                                               : ansiToUnicode(GetStrPropValue(key, info));
        QCOMPARE(value, held);
        // Number rows use a spin box, and text rows use a line edit.
        const QString shown = qobject_cast<QLineEdit*>(control) ? qobject_cast<QLineEdit*>(control)->text()
                                                                : qobject_cast<QSpinBox*>(control)->text();
        QCOMPARE(shown, held);
        // A message appears only for refused input.
        QCOMPARE(!e.inspector.LastMessage().isEmpty(), refused);
        // The next edit that goes through takes the message away.
        QVERIFY(writeRow(grid, "ShiftCaption", "x"));
        QCOMPARE(e.inspector.LastMessage(), QString());
    }

    void keyPropertyReaction_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("rebuilds");
        // clang-format off
        QTest::newRow("caption redraws")        << "Caption"            << QVariant("Q")            << false;
        QTest::newRow("shift value redraws")    << "ShiftValue"         << QVariant("q")            << false;
        QTest::newRow("action name redraws")    << "ActionName"         << QVariant("x")            << false;
        QTest::newRow("virtual key redraws")    << "VirtualKeyCode"     << QVariant(0x41)           << false;
        QTest::newRow("width rebuilds")         << "WidthScale"         << QVariant(3)              << true;
        QTest::newRow("type rebuilds")          << "LetterType"         << QVariant(int(ltToggle))  << true;
        QTest::newRow("colour rebuilds")        << "Color"              << QVariant(0x00FF00)       << true;
        QTest::newRow("font colour rebuilds")   << "LetterColor"        << QVariant(0x0000FF)       << true;
        QTest::newRow("font name rebuilds")     << "LetterFontName"     << QVariant("Serif")        << true;
        QTest::newRow("font size rebuilds")     << "LetterFontSize"     << QVariant(21)             << true;
        QTest::newRow("font style rebuilds")    << "LetterFontStyle"    << QVariant(1)              << true;
        QTest::newRow("picture rebuilds")       << "InternalGlyphIndex" << QVariant(2)              << true;
        QTest::newRow("picture size rebuilds")  << "InternalGlyphSize"  << QVariant(1)              << true;
        // clang-format on
    }

    void keyPropertyReaction()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(bool, rebuilds);
        Editor e;
        // Key (0,1), "B", is active when a row is written.
        TLetterModel* key = e.activate(0, 1);
        // Both spies start after activation, so they count only what the write causes.
        QSignalSpy built(&e.panel, &TLetterPanel::letterButtonsBuilt);
        QSignalSpy edited(&e.inspector, &TKeyInspectorForm::edited);
        QVERIFY(writeRow(*e.inspector.KeyInspector(), property, value));
        // Some properties only redraw the button, while others rebuild every button.
        QCOMPARE(built.count(), rebuilds ? 1 : 0);
        // A character key's virtual key follows its character: writing another changes nothing, and
        // nothing is announced.
        QCOMPARE(edited.count(), property == QLatin1String("VirtualKeyCode") ? 0 : 1);
        if (property == QLatin1String("Caption"))
            QCOMPARE(buttonOf(e.panel, key)->caption(), "Q"); // the redraw refreshed the caption
        if (property == QLatin1String("LetterFontSize"))
            QCOMPARE(buttonOf(e.panel, key)->font().pointSize(), 21);
        // After a rebuild as after a redraw, the active key and only it carries the frame.
        QCOMPARE(activeKeys(e.panel), QList<TLetterModel*>{key});
        // Each key shows what a panel built afresh shows for it.
        const QStringList shown = looksOf(e.panel);
        // Rebuilding from scratch gives the reference look that the kept buttons must match.
        e.panel.ClearLetterButtons();
        e.panel.RebuildLetterButtons();
        QCOMPARE(shown, looksOf(e.panel));
    }

    void layoutPropertyReaction_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("control");
        // clang-format off
        QTest::newRow("auto fill")     << "AutoFill"         << 0        << "AutoFillCheckBox";
        QTest::newRow("upper case")    << "AutoUpperCaption" << 1        << "AutoUpperCaseCheckBox";
        QTest::newRow("transparent")   << "Transparent"      << 0        << "TransparentCheckBox";
        QTest::newRow("unicode")       << "UniCode"          << 1        << "UniCodeCheckBox";
        QTest::newRow("margin left")   << "MarginLeft"       << 7        << "MarginLeftSpin";
        QTest::newRow("margin right")  << "MarginWidth"      << 8        << "MarginWidthSpin";
        QTest::newRow("margin top")    << "MarginTop"        << 9        << "MarginTopSpin";
        QTest::newRow("margin bottom") << "MarginHeight"     << 10       << "MarginHeightSpin";
        QTest::newRow("background")    << "BackgroundColor"  << 0x123456 << "BKColorBox";
        // clang-format on
    }

    void layoutPropertyReaction()
    {
        QFETCH(QString, property);
        QFETCH(int, value);
        QFETCH(QString, control);
        Editor e;
        // The grid now shows the layout object instead of a key.
        e.inspector.ShowObject(e.panel.LetterLineModel());
        // The page shows the current values first, so a change seen later must have come from the
        // edit.
        e.page.ShowLayoutOptions();
        QSignalSpy built(&e.panel, &TLetterPanel::letterButtonsBuilt);
        QVERIFY(writeRow(*e.inspector.KeyInspector(), property, value));
        // Every layout property write rebuilds the panel once.
        QCOMPARE(built.count(), 1);
        const TLetterPanel& p = e.panel;
        // Booleans are converted to 0 or 1, so one int column holds every expected value.
        const QMap<QString, int> panelValues{{"AutoFill", p.AutoFill},
                                             {"AutoUpperCaption", p.AutoUpperCaption},
                                             {"Transparent", p.Transparent},
                                             {"UniCode", p.UniCode},
                                             {"MarginLeft", p.MarginLeft},
                                             {"MarginWidth", p.MarginWidth},
                                             {"MarginTop", p.MarginTop},
                                             {"MarginHeight", p.MarginHeight},
                                             {"BackgroundColor", p.Color()}};
        // A name not in the map gives 0.
        QCOMPARE(panelValues.value(property), value);
        QWidget* shown = e.page.findChild<QWidget*>(control);
        QVERIFY(shown);
        // Check boxes and spin boxes show the value directly; the colour box keeps it as item
        // data.
        if (auto* box = qobject_cast<QCheckBox*>(shown))
            QCOMPARE(int(box->isChecked()), value);
        else if (auto* spin = qobject_cast<QSpinBox*>(shown))
            QCOMPARE(spin->value(), value);
        else
            QCOMPARE(qobject_cast<QComboBox*>(shown)->currentData().toUInt(), quint32(value));
    }

    void pictureIndexOffDropsTheRenderedPicture()
    {
        Editor e;
        TLetterModel* key = e.panel.LetterLineModel()->GetLetter(1, 0);
        // A picture number is set and the buttons are rebuilt, which renders the picture.
        key->InternalGlyphIndex = 2;
        e.panel.RebuildLetterButtons();
        QVERIFY(key->LetterGlyph()); // rendered when built
        e.activate(1, 0);
        // -1 switches the picture off; the rendered glyph must go with it.
        QVERIFY(writeRow(*e.inspector.KeyInspector(), "InternalGlyphIndex", -1));
        QCOMPARE(key->LetterGlyph(), nullptr);
        QVERIFY(buttonOf(e.panel, key)->glyph().isNull());
    }

    void invalidNotationTypedIntoACaption_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("unicodeLayout");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reported");
        // clang-format off
        QTest::newRow("unicode key, bad token")    << int(ltUniCodeKey)  << false << "$00G1"   << true;
        // Decimal 70000 is above 65535, the largest 16-bit unit.
        QTest::newRow("unicode key, out of range") << int(ltUniCodeKey)  << false << "70000"   << true;
        QTest::newRow("unicode key, good")         << int(ltUniCodeKey)  << false << "$0041"   << false;
        // A character key on a Unicode layout takes any text without a report.
        QTest::newRow("character key, any text")   << int(ltSimpleKey)   << true  << "$00G1"   << false;
        // An Enter key's caption is checked only on a Unicode layout.
        QTest::newRow("enter on unicode layout")   << int(ltEnter)       << true  << "Enter"   << true;
        QTest::newRow("enter, plain layout")       << int(ltEnter)       << false << "Enter"   << false;
        // clang-format on
    }

    void invalidNotationTypedIntoACaption()
    {
        QFETCH(int, type);
        QFETCH(bool, unicodeLayout);
        QFETCH(QString, typed);
        QFETCH(bool, reported);
        Editor e;
        // Set before the rebuild, so the buttons and the check use the chosen layout kind.
        e.panel.UniCode = unicodeLayout;
        TLetterModel* key = e.panel.LetterLineModel()->GetLetter(0, 0);
        key->LetterType = static_cast<TLetterType>(type);
        e.panel.RebuildLetterButtons();
        e.activate(0, 0);
        QSignalSpy refused(&e.inspector, &TKeyInspectorForm::inputRefused);
        TPropertyGrid& grid = *e.inspector.KeyInspector();
        // The caption row's control is a TPropertyEdit; Return on it confirms the text.
        auto* edit = qobject_cast<TPropertyEdit*>(grid.GetCellControl(1, gridRowOf(grid, "Caption")));
        QVERIFY(edit);
        edit->setText(typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(key->Caption, typed.toStdString()); // kept as typed, shown as written
        // A report sends inputRefused once and leaves a message.
        QCOMPARE(refused.count(), reported ? 1 : 0);
        QCOMPARE(!e.inspector.LastMessage().isEmpty(), reported);
        // The next edit that goes through clears the message.
        QVERIFY(writeRow(grid, "ShiftCaption", "$0042"));
        QCOMPARE(e.inspector.LastMessage(), QString());
    }

    void rebuildFromElsewhereMarksTheActiveKey()
    {
        Editor e;
        TLetterModel* key = e.activate(1, 2);
        // The resize is applied first, and an explicit rebuild follows so that it surely happens.
        e.panel.resize(500, 150); // the panel rebuilds on resize
        e.panel.RebuildLetterButtons();
        // After the rebuild the active key still carries the frame, and it is the only one.
        QCOMPARE(activeKeys(e.panel), QList<TLetterModel*>{key});
        // Once the inspector shows the layout, no key is the active one, so the next rebuild marks
        // none.
        e.inspector.ShowObject(e.panel.LetterLineModel());
        e.panel.RebuildLetterButtons();
        QCOMPARE(activeKeys(e.panel), QList<TLetterModel*>{});
    }
};

// Same test runner entry point as for the dialog tests.
QTEST_MAIN(TestKeyInspectorForm)
#include "TestKeyInspectorForm.moc"
