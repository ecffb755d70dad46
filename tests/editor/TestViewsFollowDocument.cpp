// Every change of the layout, whatever made it (a command, a dialog, fast key input, the inspector, the
// options page), shows at once in the three views of it: the key inspector, the page
// "Layout-Eigenschaften" and the key structure window. Each view must then show what it shows when made
// to read the layout afresh, and a later edit in one of them must not write back an old value.
#include "EditorTestSupport.h"
#include "editor/EditorActions.h"
#include "editor/dialogs/TLetterTreeWidget.h"
#include "editor/inspector/TLayoutOptionsPage.h"
#include "layout/OrvexShared.h"
#include "layout/TBitmap.h"
#include "propertygrid/TPropertyGrid.h"
#include "propertygrid/TPropertySpinEdit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

namespace {

// Tries the casts in a fixed order, and the order matters: a QCheckBox is also a QAbstractButton,
// so the check box test must come first, or a check box would give its label instead of
// "checked"/"unchecked". Any other kind of control gives an empty string.
QString controlText(const QWidget* control)
{
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentText();
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return check->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    return QString();
}

// What the inspector shows, row by row: "name=value".
QStringList inspectorShows(const TKeyInspectorForm& inspector)
{
    QStringList rows;
    const TPropertyGrid& grid = *inspector.KeyInspector();
    // Column 1 of each row holds the value's control. Rows without a property are skipped, so the
    // list has one entry per property shown.
    for (int r = 0; r < grid.RowCount(); ++r) {
        if (const TKwProperty* p = grid.GetRowProperty(r))
            rows << p->GetPropertyName() + u'=' + controlText(grid.GetCellControl(1, r));
    }
    return rows;
}

QString inspectorRow(const TKeyInspectorForm& inspector, const QString& name)
{
    for (const QString& row : inspectorShows(inspector)) {
        // The match includes the '=', so "Color" finds "Color=255" but not "LetterColor=65280",
        // which also holds no prefix of the other name.
        if (row.startsWith(name + u'='))
            return row.mid(name.size() + 1);
    }
    // A missing row gives a marker naming it instead of an empty string, so a failed QCOMPARE
    // tells a missing row apart from a row showing nothing.
    return QStringLiteral("<no row %1>").arg(name);
}

// What the options page shows: each control by its name.
QStringList pageShows(const TLayoutOptionsPage& page)
{
    QStringList controls;
    for (const QWidget* control : page.findChildren<QWidget*>()) {
        // Only named spin boxes, combo boxes, check boxes and line edits count. Unnamed controls
        // are left out.
        if (!control->objectName().isEmpty()
            && (qobject_cast<const QAbstractSpinBox*>(control) || qobject_cast<const QComboBox*>(control)
                || qobject_cast<const QCheckBox*>(control) || qobject_cast<const QLineEdit*>(control)))
            controls << control->objectName() + u'=' + controlText(control);
    }
    // Sorting by name makes the comparison independent of the order in which findChildren returns
    // the controls.
    controls.sort();
    return controls;
}

QStringList treeShows(const TKeyStructureForm& tree)
{
    QStringList nodes;
    // Top-level items stand for lines and their children for keys, so the list reads line, its
    // keys, the next line, and so on.
    const QTreeWidget& widget = *tree.Tree();
    for (int line = 0; line < widget.topLevelItemCount(); ++line) {
        const QTreeWidgetItem* item = widget.topLevelItem(line);
        nodes << item->text(0);
        for (int i = 0; i < item->childCount(); ++i) {
            const QTreeWidgetItem* key = item->child(i);
            // The active key's node carries the marker.
            nodes << (key->icon(0).isNull() ? QStringLiteral("  ") : QStringLiteral("> ")) + key->text(0);
        }
    }
    return nodes;
}

// Each view as it shows the layout now, and as it shows it once made to read everything afresh.
void compareWithFreshViews(TMainForm& form)
{
    TKeyInspectorForm& inspector = *form.KeyInspectorForm();
    const QStringList inspectorNow = inspectorShows(inspector);
    // Showing nothing and then the same object again makes the grid build every row anew from the
    // object, instead of keeping the controls it already had.
    TObject* shown = inspector.KeyInspector()->InspectedObject;
    inspector.ShowObject(nullptr);
    inspector.ShowObject(shown);
    QCOMPARE(inspectorNow, inspectorShows(inspector));

    TLayoutOptionsPage& page = *form.LayoutOptionsPage();
    const QStringList pageNow = pageShows(page);
    page.ShowValues();
    QCOMPARE(pageNow, pageShows(page));

    TKeyStructureForm& tree = *form.KeyStructureForm();
    const QStringList treeNow = treeShows(tree);
    // The tree is emptied first, so RebuildKeyStructure cannot reuse nodes left from before. Any
    // view that had missed a change now shows something different from its earlier list.
    tree.Rebuild(nullptr);
    form.RebuildKeyStructure();
    QCOMPARE(treeNow, treeShows(tree));
}

QString writeBitmap(const QString& path)
{
    // An 8 x 8 image is enough for a picture file the external-picture command can load. An empty
    // path comes back if saving fails.
    QImage image(8, 8, QImage::Format_RGB888);
    image.fill(Qt::darkGreen);
    return image.save(path, "BMP") ? path : QString();
}

QString writeLayout(const QString& path)
{
    // A default-constructed panel and default options are saved as the inner layout the built-in
    // key command opens. Failure gives an empty path.
    TLetterPanel source;
    TOXLayoutOptionContainer options;
    return SaveLayoutFile(path, options, source) ? path : QString();
}

} // namespace

class TestViewsFollowDocument : public QObject
{
    Q_OBJECT

private slots:
    // Each command on the active key: the inspector's row shows the new value at once.
    void keyCommandShowsInEveryView_data()
    {
        // command is an action's objectName, or "fast key input" for typing. row is the inspector
        // row to read, and shown is the text it must show afterwards.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("F4 Farbe wählen")              << "SelectColorAction"         << "Color"              << "255";
        // Green, QColor(0, 255, 0), shows as 0x00FF00, which is 65280.
        QTest::newRow("F5 Schriftfarbe wählen")       << "SelectLetterColorAction"   << "LetterColor"        << "65280";
        QTest::newRow("Farbstandard")                 << "SetStandardColorsAction"   << "Color"              << QString::number(clBtnFace);
        QTest::newRow("Schrift wählen")               << "SelectLetterFontAction"    << "LetterFontSize"     << "31";
        QTest::newRow("Schrift für Alle wählen")      << "SelectAllLetterFontAction" << "LetterFontSize"     << "31";
        // Loading an external picture is expected to drop the internal glyph index, which the test
        // sets to 3 beforehand, down to -1.
        QTest::newRow("F6 Bild laden")                << "OpenExternalPictureAction" << "InternalGlyphIndex" << "-1";
        QTest::newRow("Bild löschen")                 << "ClearPictureAction"        << "InternalGlyphIndex" << "-1";
        // Index 7 comes from the selectInternalPicture hook set in the test.
        QTest::newRow("F7 Internes Bild wählen")      << "SetInternalPictureAction"  << "InternalGlyphIndex" << "7";
        QTest::newRow("F3 Tastentyp wählen")          << "SetKeyTypeAction"          << "LetterType"         << "ltShift";
        QTest::newRow("UniCode-Taste erstellen")      << "GetUniCodeKeyAction"       << "Caption"            << "$20AC";
        QTest::newRow("Built-In-Taste (Layout)")      << "GetBuiltInLayoutKeyAction" << "LetterType"         << "ltInternalAction";
        // Typing "z" with fast input on is expected to show the caption "Z".
        QTest::newRow("schnelle Tasteneingabe")       << "fast key input"            << "Caption"            << "Z";
        // clang-format on
    }

    void keyCommandShowsInEveryView()
    {
        QFETCH(QString, command);
        QFETCH(QString, row);
        QFETCH(QString, shown);
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        setLayout(*form.LetterPanel1(), "a b|c");
        form.RebuildKeyStructure();
        TLetterModel* key = findKey(editor.lines(), "b");
        // Giving b a glyph index of 3 and its own colour makes the expected values differ from
        // what the row shows before the command.
        key->SetInternalGlyphIndex(3);
        key->Color = 0x123456;
        form.RebuildLetterPanel();
        form.ShowLayoutOptions();
        form.SetActiveLetter(key);
        const TKeyInspectorForm& inspector = *form.KeyInspectorForm();
        // Without this check, a row that already showed the expected value would let the test pass
        // without the command doing anything.
        QVERIFY(inspectorRow(inspector, row) != shown);

        // The dialogs answer as the user would; those built elsewhere are stood in for by their hooks.
        editor.dialogs.colorAnswers = {QColor(255, 0, 0)};
        // Only the letter colour command gets green, so its expected 65280 cannot be confused with
        // the key colour's 255.
        if (command == QLatin1String("SelectLetterColorAction"))
            editor.dialogs.colorAnswers = {QColor(0, 255, 0)};
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(31);
        editor.dialogs.fontAnswers = {font};
        if (command == QLatin1String("OpenExternalPictureAction"))
            editor.dialogs.openAnswers = {writeBitmap(editor.path(QStringLiteral("picture.bmp")))};
        if (command == QLatin1String("GetBuiltInLayoutKeyAction"))
            editor.dialogs.openAnswers = {writeLayout(editor.path(QStringLiteral("inner.vxl")))};
        // These hooks replace dialogs that are not built through editor.dialogs. Each writes fixed
        // values into the key and reports success.
        form.selectKeyType = [](TLetterModel& k) {
            k.LetterType = ltShift;
            return true;
        };
        form.selectInternalPicture = [](TLetterModel&, int& index, int& size) {
            index = 7;
            size = 1;
            return true;
        };
        form.selectUniCodeKey = [](TLetterModel& k) {
            k.LetterType = ltUniCodeKey;
            k.Caption = k.LetterValue = "$20AC";
            return true;
        };
        if (command == QLatin1String("fast key input")) {
            form.Actions().AllowFastKeyInputAction->setChecked(true);
            typeInto(form, QStringLiteral("z"));
        } else {
            auto* action = form.findChild<QAction*>(command);
            QVERIFY(action);
            action->trigger();
        }
        // Any dialog the command opened without a queued answer would be counted here.
        QCOMPARE(editor.dialogs.unexpectedCalls, 0);
        QVERIFY(form.Document().Modified());
        // The command must leave the same key active, so the inspector row read next belongs to b.
        QCOMPARE(form.GetActiveLetter(), key);
        QCOMPARE(inspectorRow(inspector, row), shown);
        compareWithFreshViews(form);
    }

    // The key inspector's arrow after F4: the key goes from its new colour one up, not from its old one.
    void gridEditAfterACommandStartsFromTheNewValue()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        setLayout(*form.LetterPanel1(), "a b|c");
        TLetterModel* key = findKey(editor.lines(), "a");
        form.SetActiveLetter(key);
        editor.dialogs.colorAnswers = {QColor(255, 0, 0)};
        form.Actions().SelectColorAction->trigger();
        // The key colour has red in the low byte, so red is 0x0000FF.
        QCOMPARE(key->Color, TColor(0x0000FF));
        const TPropertyGrid& grid = *form.KeyInspectorForm()->KeyInspector();
        TPropertySpinEdit* color = nullptr;
        // The loop stops at the first row named "Color".
        for (int r = 0; r < grid.RowCount() && !color; ++r) {
            if (grid.GetRowProperty(r) && grid.GetRowProperty(r)->GetPropertyName() == QLatin1String("Color"))
                color = qobject_cast<TPropertySpinEdit*>(grid.GetCellControl(1, r));
        }
        QVERIFY(color);
        // One step up from the new value 0x0000FF gives 0x000100 (255 + 1 = 256). If the spin edit
        // still held the key's value from before the command, the result would differ.
        color->stepUp();
        QCOMPARE(key->Color, TColor(0x000100));
    }

    // Changes to the layout itself: from the options page, the inspector (showing the layout), and the
    // menu's Unicode switch.
    void layoutChangeShowsInEveryView_data()
    {
        QTest::addColumn<QString>("source");
        // source picks who makes the change. control is the options page control's objectName, and
        // controlShows is the text it must show afterwards.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("controlShows");
        // clang-format off
        QTest::newRow("options page margin")  << "page"      << "MarginLeft" << "17" << "MarginLeftSpin" << "17";
        QTest::newRow("inspector margin")     << "inspector" << "MarginTop"  << "19" << "MarginTopSpin"  << "19";
        // The inspector shows the switched-on Unicode flag as "Ja", while the page's check box
        // reads "checked".
        QTest::newRow("menu Unicode switch")  << "menu"      << "UniCode"    << "Ja"   << "UniCodeCheckBox" << "checked";
        // clang-format on
    }

    void layoutChangeShowsInEveryView()
    {
        QFETCH(QString, source);
        QFETCH(QString, row);
        QFETCH(QString, shown);
        QFETCH(QString, control);
        QFETCH(QString, controlShows);
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        setLayout(*form.LetterPanel1(), "a b|c");
        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("MainPageControl"));
        // With tab 1 selected, the inspector is expected to inspect the line model itself rather
        // than a key, which the next line checks.
        pages->setCurrentIndex(1);
        TKeyInspectorForm& inspector = *form.KeyInspectorForm();
        QCOMPARE(inspector.KeyInspector()->InspectedObject, static_cast<TObject*>(&editor.lines()));
        TLayoutOptionsPage& page = *form.LayoutOptionsPage();
        auto* shownControl = page.findChild<QWidget*>(control);
        QVERIFY(shownControl);
        // The control must not show the target value beforehand, or the change would not be seen.
        QVERIFY(controlText(shownControl) != controlShows);

        if (source == QLatin1String("page")) {
            // The cast holds only because the "page" row names a QSpinBox control.
            qobject_cast<QSpinBox*>(shownControl)->setValue(17);
        } else if (source == QLatin1String("inspector")) {
            TKwProperty* p = nullptr;
            const TPropertyGrid& grid = *inspector.KeyInspector();
            for (int r = 0; r < grid.RowCount() && !p; ++r) {
                if (grid.GetRowProperty(r) && grid.GetRowProperty(r)->GetPropertyName() == row)
                    p = grid.GetRowProperty(r);
            }
            QVERIFY(p);
            // This writes through the property, as an edit in the grid does, so the grid shows the
            // new value only after the event loop runs.
            p->SetOrdValue(p->Instance, p->PropInfo, 19);
        } else {
            form.Actions().UseUniCodeAction->trigger();
        }
        QVERIFY(form.Document().Modified());
        // An edit in the inspector's own grid is shown again once that edit is over, from the event loop.
        QTRY_COMPARE(inspectorRow(inspector, row), shown);
        // The page has already updated at this point, so a plain comparison is enough here.
        QCOMPARE(controlText(shownControl), controlShows);
        compareWithFreshViews(form);
    }
};

// QTEST_MAIN creates a full application object, which the widgets built by these tests need.
QTEST_MAIN(TestViewsFollowDocument)
#include "TestViewsFollowDocument.moc"
