/*
 * Exercises TPropertyGrid, which lists an object's properties as label and editor rows, through Qt
 * Test slots. Each test builds a Fixture and binds an object with SetObject. It then reads rows
 * through GetRowProperty and GetCellControl and drives the editors with simulated keys, clicks and
 * wheel events. Finally it checks the object's values and the notifications the fixture counted.
 * initTestCase sets the German locale and registers the label translators that every later slot
 * relies on, and cleanupTestCase unregisters them. Tests that check freed controls flush deferred
 * deletes by hand, because nothing else runs the event loop between steps.
 */
#include "TestObjects.h"

#include "layout/ColorConversion.h"
#include "layout/LayoutTranslators.h"
#include "layout/TImageList.h"
#include "layout/TLetterLineModel.h"
#include "persistence/Kwobjecttools.h"
#include "propertygrid/PropertyWork.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// Delivers pending deleteLater requests at once, so QPointer watchers read null inside the test
// body instead of only after an event loop iteration.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every type kind except tkClass, so object-valued properties get no rows; keyRows relies on this
// to leave out the key's two object properties.
TTypeKinds allButClass()
{
    return {tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkWChar, tkLString, tkWString, tkInt64};
}

// Minimal translator that maps three property names to labels in "Name=Label" form. A property it
// does not list, such as Precise, is expected to get an empty label in
// labelsWithoutTranslatorOrListing.
class TSampleObjectPropertyTranslator : public TAbstractPropertyTranslator
{
public:
    static const TClassInfo& staticClassInfo()
    {
        // Built once by the lambda on first use and shared by every instance; its parent link
        // points at TPersistent's class info.
        static const TClassInfo info = [] {
            TClassInfo c;
            c.ClassName = "TSampleObjectPropertyTranslator";
            c.Parent = &TPersistent::staticClassInfo();
            return c;
        }();
        return info;
    }
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }
    void FillTranslations() override
    {
        Translations = QStringList{"Count=Anzahl", "Text=Beschriftung", "Flag=Schalter"};
    }
};

QString rowLabel(TPropertyGrid& grid, int row)
{
    QWidget* w = grid.GetCellControl(0, row);
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    return QStringLiteral("<none>");
}

// Both cells of every row in order, nulls included, so two snapshots can be compared element by
// element to tell kept controls from replaced ones.
QList<QWidget*> controlsOf(TPropertyGrid& grid)
{
    QList<QWidget*> controls;
    for (int r = 0; r < grid.RowCount(); ++r)
        controls << grid.GetCellControl(0, r) << grid.GetCellControl(1, r);
    return controls;
}

// Matches PropInfo.Name and skips rows without a property. Returns -1 when nothing matches, and
// callers pass that straight to GetCellControl.
int rowOf(TPropertyGrid& grid, const char* name)
{
    for (int r = 0; r < grid.RowCount(); ++r) {
        if (grid.GetRowProperty(r) && grid.GetRowProperty(r)->PropInfo.Name == name)
            return r;
    }
    return -1;
}

// Shows a 400×600 grid and counts its notifications: changed counts OnChanged calls, and changes
// records, in order, the name of each property reported through OnPropertyValueChanged. A test
// that replaces OnPropertyValueChanged stops filling changes.
struct Fixture
{
    Fixture()
    {
        grid.resize(400, 600);
        // Shown so that cell rectangles and viewport width are those of a laid-out widget when
        // geometry is compared.
        grid.show();
        grid.OnChanged = [this](QObject*) {
            ++changed;
        };
        grid.OnPropertyValueChanged = [this](TKwProperty* sender, TPropertyChangeKind) {
            changes << sender->GetPropertyName();
        };
    }
    TPropertyGrid grid;
    int changed = 0;
    QStringList changes;
};

} // namespace

class TestPropertyGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void keyRows();
    void keyControlKinds_data();
    void keyControlKinds();
    void lineModelAfterKeyRebuilds();
    void rebindingKeepsControls();
    void typedTextGoesIntoTheObjectItWasTypedFor();
    void valuesOfMegabytesAreShownCut();
    void labelsWithoutTranslatorOrListing();
    void sampleObjectControls();
    void editsWriteAndReportOnce();
    void threeImagesGiveOnlyDetailGlyphs();
    void nilEmptiesTheGrid();
    void rebuildFromInsideAnEditsOwnSignal();
    void refreshEvent();
    void refusalsReachTheGrid();
    void noSubDisablesDetailButton();
    void newLinesOpenAndClose();
    void newLinesOnNilOpensNothing();
    void inlineOpenAndClose();
    void rebindWithSubRowsOpenRebuilds();
    void wheelOverAControlScrollsTheGrid_data();
    void wheelOverAControlScrollsTheGrid();
};

void TestPropertyGrid::initTestCase()
{
    // The German locale decides the decimal comma expected for Ratio ("0,1") and the thousands
    // dots in "4.000.000 Zeichen".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The labels compared in keyRows and lineModelAfterKeyRebuilds come from translators
    // registered here, so this must run before any slot binds an object.
    RegisterLayoutPropertyTranslators();
    RegisterPropertyTranslatorClass("TSampleObjectPropertyTranslator", [] {
        return std::unique_ptr<TAbstractPropertyTranslator>(
            TAbstractPropertyTranslator::Create<TSampleObjectPropertyTranslator>());
    });
}

void TestPropertyGrid::cleanupTestCase()
{
    UnRegisterLayoutPropertyTranslators();
    UnRegisterPropertyTranslatorClass("TSampleObjectPropertyTranslator");
}

void TestPropertyGrid::keyRows()
{
    Fixture f;
    f.grid.Types = allButClass();
    TLetterModel key;
    key.Caption = "A";
    f.grid.SetObject(&key);
    // A single SetObject must raise OnChanged exactly once.
    QCOMPARE(f.changed, 1);
    QCOMPARE(f.grid.InspectedObject, &key);
    QStringList names;
    QStringList labels;
    for (int r = 0; r < f.grid.RowCount(); ++r) {
        names << f.grid.GetRowProperty(r)->GetPropertyName();
        labels << rowLabel(f.grid, r);
    }
    // Every key property but the two object-valued ones, in declaration order.
    const QStringList expected{
        "Caption",         "LetterValue", "ShiftCaption", "ShiftValue",        "AltLCaption",
        "AltLValue",       "AltRCaption", "AltRValue",    "ControlCaption",    "ControlValue",
        "VirtualKeyCode",  "LetterType",  "LetterColor",  "LetterFontName",    "LetterFontSize",
        "LetterFontStyle", "WidthScale",  "Color",        "InternalGlyphSize", "InternalGlyphIndex",
        "ActionName",      "Line"};
    QCOMPARE(names, expected);
    QCOMPARE(labels[0], "Beschriftung");
    QCOMPARE(labels[14], "Tastenschriftgröße");
    QCOMPARE(labels[15], "Tastenschriftstil"); // a set's detail button carries the label too
    QCOMPARE(labels[20], "Aktionsname");
    QCOMPARE(labels[21], "Zeile");
    // The columns share the width; each control lies on its cell.
    QCOMPARE(f.grid.ColWidth(0), f.grid.viewport()->width() / 2);
    QCOMPARE(f.grid.GetCellControl(1, 5)->geometry(), f.grid.CellRect(1, 5));
}

void TestPropertyGrid::keyControlKinds_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("string")     << "Caption"         << "TPropertyEdit"          << "Ä";
    QTest::newRow("integer")    << "WidthScale"      << "TPropertySpinEdit"      << "2";
    QTest::newRow("enum")       << "LetterType"      << "TPropertyComboBox"      << "ltSimpleKey";
    QTest::newRow("set")        << "LetterFontStyle" << "TPropertyLabel"         << "fsBold";
    QTest::newRow("read-only")  << "Line"            << "TPropertyLabel"         << "-1";
    // clang-format on
}

void TestPropertyGrid::keyControlKinds()
{
    QFETCH(QString, property);
    QFETCH(QString, className);
    QFETCH(QString, shown);
    Fixture f;
    f.grid.Types = allButClass();
    TLetterModel key;
    key.Caption = "\xC4";
    key.WidthScale = 2;
    key.LetterFontStyle = fontStyleBit(fsBold);
    f.grid.SetObject(&key);
    // Property names are plain ASCII, so the Latin-1 bytes are exactly the name rowOf compares.
    const int row = rowOf(f.grid, property.toLatin1().constData());
    QWidget* control = f.grid.GetCellControl(1, row);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    QString text;
    // Reads the shown text through the base class of each control kind; a control of any other
    // kind leaves text empty and fails the comparison.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        text = edit->text();
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        text = spin->text();
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        text = combo->currentText();
    else if (auto* label = qobject_cast<QLabel*>(control))
        text = label->text();
    QCOMPARE(text, shown);
    // Editable controls are expected in green text and the read-only Line label in red, converted
    // with colorFromTColor against the control's own palette.
    const TColor colour = property == QLatin1String("Line") ? clRed : clGreen;
    QCOMPARE(control->palette().color(QPalette::WindowText), colorFromTColor(colour, control->palette()));
}

void TestPropertyGrid::lineModelAfterKeyRebuilds()
{
    Fixture f;
    TLetterModel key;
    f.grid.SetObject(&key);
    // Guarded pointers, so controls freed by the rebuild read as null afterwards instead of
    // dangling.
    const QList<QPointer<QWidget>> before = [&] {
        QList<QPointer<QWidget>> l;
        for (QWidget* w : controlsOf(f.grid))
            l << w;
        return l;
    }();
    TLetterLineModel layout;
    layout.MarginLeft = 4;
    // TLetterLineModel is a different class from the key, so every control made for the key must
    // go once deferred deletes run.
    f.grid.SetObject(&layout);
    flushDeletes();
    for (const auto& w : before)
        QVERIFY(w.isNull());
    QStringList labels;
    for (int r = 0; r < f.grid.RowCount(); ++r)
        labels << rowLabel(f.grid, r);
    QCOMPARE(labels,
             QStringList({"automatisches Füllen",
                          "automatisch Großbuchstaben",
                          "Transparenz",
                          "UniCode-Unterstützung",
                          "Hintergrundfarbe",
                          "linker Abstand",
                          "oberer Abstand",
                          "rechter Abstand",
                          "unterer Abstand"}));
    // AutoFill starts true, shown as "Ja"; one click must write false into layout and report the
    // change once, under its property name.
    auto* autoFill = qobject_cast<TPropertyBooleanButton*>(f.grid.GetCellControl(1, 0));
    QVERIFY(autoFill);
    QCOMPARE(autoFill->text(), "Ja");
    autoFill->click();
    QCOMPARE(layout.AutoFill, false);
    QCOMPARE(f.changes, QStringList{"AutoFill"});
    // Row 5 is MarginLeft, whose spin edit must show the 4 set before binding.
    QCOMPARE(qobject_cast<QSpinBox*>(f.grid.GetCellControl(1, 5))->value(), 4); // MarginLeft
}

// Text typed for one key and not confirmed goes into that key when the grid shows another one (or reads
// its values again), once; the editor then shows the other key's value.
void TestPropertyGrid::typedTextGoesIntoTheObjectItWasTypedFor()
{
    Fixture f;
    TLetterModel first;
    first.Caption = "A";
    TLetterModel second;
    second.Caption = "B";
    QList<TObject*> written;
    // Replaces the fixture's handler. The check inside proves the pending text is written while
    // the grid still inspects first, before it switches.
    f.grid.OnPropertyValueChanged = [&](TKwProperty* sender, TPropertyChangeKind) {
        written << sender->Instance;
        QCOMPARE(f.grid.InspectedObject, &first); // the handler sees the object the text was typed for
    };
    f.grid.SetObject(&first);
    auto* caption = qobject_cast<TPropertyEdit*>(f.grid.GetCellControl(1, rowOf(f.grid, "Caption")));
    QVERIFY(caption);
    caption->selectAll();
    // Typed but not confirmed with Return, so the text is still pending when the grid switches
    // objects.
    QTest::keyClicks(caption, "NE3");
    f.grid.SetObject(&second);
    QCOMPARE(first.Caption, "NE3");
    QCOMPARE(second.Caption, "B");
    QCOMPARE(written, QList<TObject*>{&first});
    // The same editor is re-bound and now shows the second key's caption.
    QCOMPARE(caption->text(), "B");
    // Neither RefreshValues nor clearing the object may commit the typed text a second time, so
    // written must stay at one entry.
    f.grid.RefreshValues();
    f.grid.SetObject(nullptr);
    QCOMPARE(written.size(), 1);
}

// A caption of megabytes is shown cut, in the edit, its hint and a value label, and kept whole.
void TestPropertyGrid::valuesOfMegabytesAreShownCut()
{
    Fixture f;
    f.grid.Types = allButClass();
    f.grid.ShowHints = true;
    TLetterModel key;
    // Four million characters, far beyond the 1000 characters the checks below allow for shown
    // text.
    key.Caption = std::string(4'000'000, 'x');
    key.ActionName = std::string(3'000'000, 'y');
    f.grid.SetObject(&key);
    auto* caption = qobject_cast<TPropertyEdit*>(f.grid.GetCellControl(1, rowOf(f.grid, "Caption")));
    QVERIFY(caption->IsCut());
    // The cut edit is read-only, so its shortened text can never be written back over the full
    // value.
    QVERIFY(caption->isReadOnly());
    QVERIFY(caption->text().size() <= 1000);
    QVERIFY(caption->toolTip().size() <= 1000);
    // The hint states the full length, formatted with the German thousands separator.
    QVERIFY(caption->toolTip().contains(QStringLiteral("4.000.000 Zeichen")));
    // The same property read-only, as a label.
    TPropertyLabel label;
    // A label bound by hand to the ActionName property, outside the grid, must also cut its text
    // while keeping the value's beginning.
    TKwProperty action(&key, GetPropInfoByName(&key, "ActionName"));
    label.Bind(&action);
    QVERIFY(label.text().size() <= 1000);
    QVERIFY(label.text().startsWith(QStringLiteral("yyy")));
    // Return on the cut edit must neither write nor report: the caption keeps all 4,000,000
    // characters and changes stays empty.
    QTest::keyClick(caption, Qt::Key_Return);
    QCOMPARE(key.Caption.size(), std::size_t(4'000'000));
    QCOMPARE(f.changes, QStringList());
}

void TestPropertyGrid::rebindingKeepsControls()
{
    Fixture f;
    TLetterModel first;
    first.Caption = "A";
    first.WidthScale = 1;
    first.LetterType = ltSimpleKey;
    TLetterModel second;
    second.Caption = "B";
    second.WidthScale = 3;
    second.LetterType = ltToggle;
    // Both objects are TLetterModel, so re-binding must keep the very same controls and only
    // reload their values.
    f.grid.SetObject(&first);
    const QList<QWidget*> before = controlsOf(f.grid);
    QList<QPointer<QWidget>> watched;
    for (QWidget* w : before)
        watched << w;
    f.grid.SetObject(&second);
    flushDeletes();
    // Same pointers in the same order; together with the QPointer check, this shows nothing was
    // recreated.
    QCOMPARE(controlsOf(f.grid), before);
    for (const auto& w : watched)
        QVERIFY(!w.isNull()); // nothing freed
    auto* caption = qobject_cast<TPropertyEdit*>(f.grid.GetCellControl(1, rowOf(f.grid, "Caption")));
    QCOMPARE(caption->text(), "B");
    QCOMPARE(qobject_cast<QSpinBox*>(f.grid.GetCellControl(1, rowOf(f.grid, "WidthScale")))->value(), 3);
    QCOMPARE(qobject_cast<QComboBox*>(f.grid.GetCellControl(1, rowOf(f.grid, "LetterType")))->currentText(),
             "ltToggle");
    // A confirmed edit after re-binding goes into the second key only and is reported once.
    caption->setText("C");
    QTest::keyClick(caption, Qt::Key_Return);
    QCOMPARE(second.Caption, "C");
    QCOMPARE(first.Caption, "A");
    QCOMPARE(f.changes, QStringList{"Caption"});
}

void TestPropertyGrid::labelsWithoutTranslatorOrListing()
{
    Fixture f;
    TSampleObject object;
    f.grid.SetObject(&object);
    QCOMPARE(rowLabel(f.grid, rowOf(f.grid, "Count")), "Anzahl");
    QCOMPARE(rowLabel(f.grid, rowOf(f.grid, "Precise")), ""); // not listed by the translator
    TSampleChild child;
    // TSampleChild has no registered translator, so its labels fall back to the property names in
    // declaration order.
    f.grid.SetObject(&child); // no translator: the property names
    QCOMPARE(rowLabel(f.grid, 0), "Size");
    QCOMPARE(rowLabel(f.grid, 1), "Title");
}

void TestPropertyGrid::sampleObjectControls()
{
    Fixture f;
    TSampleObject object;
    f.grid.SetObject(&object);
    // Fourteen rows with the default Types, the baseline that the sub-row tests count from.
    QCOMPARE(f.grid.RowCount(), 14);
    const auto classAt = [&](const char* name) {
        QWidget* w = f.grid.GetCellControl(1, rowOf(f.grid, name));
        return w ? QString::fromLatin1(w->metaObject()->className()) : QString();
    };
    QCOMPARE(classAt("Boolish"), "TPropertyComboBox");
    QCOMPARE(classAt("Flag"), "TPropertyBooleanButton");
    QCOMPARE(classAt("Ratio"), "TPropertyEdit");
    QCOMPARE(classAt("Small"), "TPropertySpinEdit");
    QCOMPARE(classAt("Fixed"), "TPropertyLabel");
    QCOMPARE(classAt("Child"), "TPropertyLabel");
    QCOMPARE(classAt("Letter"), ""); // characters get no controls
    // The Letter row has a property but no control in either column.
    QCOMPARE(f.grid.GetCellControl(0, rowOf(f.grid, "Letter")), nullptr);
    auto* ratio = qobject_cast<QLineEdit*>(f.grid.GetCellControl(1, rowOf(f.grid, "Ratio")));
    // The German locale gives the decimal comma.
    QCOMPARE(ratio->text(), "0,1");
    QCOMPARE(qobject_cast<QLineEdit*>(f.grid.GetCellControl(1, rowOf(f.grid, "Text")))->text(), "Grüße");
    // The combo box stays on its cell; its extra height went to its list.
    QWidget* combo = f.grid.GetCellControl(1, rowOf(f.grid, "Sample"));
    QCOMPARE(combo->geometry(), f.grid.CellRect(1, rowOf(f.grid, "Sample")));
    QVERIFY(qobject_cast<QComboBox*>(combo)->maxVisibleItems() >= 5);
}

void TestPropertyGrid::editsWriteAndReportOnce()
{
    Fixture f;
    TSampleObject object;
    f.grid.SetObject(&object);
    auto* count = qobject_cast<TPropertySpinEdit*>(f.grid.GetCellControl(1, rowOf(f.grid, "Count")));
    // Count already holds 7 (other.Count() reads 7 in rebuildFromInsideAnEditsOwnSignal), so
    // setting 7 is no change and nothing is written or reported.
    count->setValue(7); // same value: nothing reported
    QCOMPARE(f.changes, QStringList());
    count->setValue(9);
    QCOMPARE(object.Count(), 9);
    QCOMPARE(f.changes, QStringList{"Count"});
    auto* ratio = qobject_cast<TPropertyEdit*>(f.grid.GetCellControl(1, rowOf(f.grid, "Ratio")));
    // Return parses "0,1" back to the stored single-precision value, counts it as unchanged, and
    // changes still holds only Count.
    QTest::keyClick(ratio, Qt::Key_Return); // "0,1" read back as the same single
    QCOMPARE(f.changes, QStringList{"Count"});
}

void TestPropertyGrid::threeImagesGiveOnlyDetailGlyphs()
{
    // Three 8×8 images. With these, boolean buttons are expected to stay without an icon while
    // detail buttons get a glyph.
    TImageList images(8, 8);
    for (const QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(c);
        images.Add(image);
    }
    Fixture f;
    f.grid.Images = &images;
    TSampleObject object;
    f.grid.SetObject(&object);
    auto* flag = qobject_cast<TPropertyBooleanButton*>(f.grid.GetCellControl(1, rowOf(f.grid, "Flag")));
    QVERIFY(flag->icon().isNull());
    auto* detail = qobject_cast<TPropertyDetailButton*>(f.grid.GetCellControl(0, rowOf(f.grid, "Styles")));
    QVERIFY(!detail->icon().isNull());
}

void TestPropertyGrid::nilEmptiesTheGrid()
{
    Fixture f;
    TSampleObject object;
    f.grid.SetObject(&object);
    QList<QPointer<QWidget>> watched;
    for (QWidget* w : controlsOf(f.grid))
        watched << w;
    f.changed = 0;
    // Clearing the object leaves one empty row with no controls and no property, raises OnChanged
    // once, and frees the old controls on the next deferred delete.
    f.grid.SetObject(nullptr);
    QCOMPARE(f.changed, 1);
    QCOMPARE(f.grid.RowCount(), 1);
    QCOMPARE(f.grid.GetCellControl(0, 0), nullptr);
    QCOMPARE(f.grid.GetCellControl(1, 0), nullptr);
    QCOMPARE(f.grid.GetRowProperty(0), nullptr);
    QCOMPARE(f.grid.InspectedObject, nullptr);
    flushDeletes();
    for (const auto& w : watched)
        QVERIFY(w.isNull());
}

void TestPropertyGrid::rebuildFromInsideAnEditsOwnSignal()
{
    Fixture f;
    TSampleObject object;
    TSampleObject other;
    TLetterLineModel layout;
    f.grid.SetObject(&object);
    QPointer<TPropertyEdit> text = qobject_cast<TPropertyEdit*>(f.grid.GetCellControl(1, rowOf(f.grid, "Text")));
    // The owner shows another object of another class when a value changes, as the inspector may.
    f.grid.OnPropertyValueChanged = [&](TKwProperty*, TPropertyChangeKind) {
        f.grid.SetObject(&layout);
    };
    text->setText("neu");
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(object.Text, "neu");
    QCOMPARE(f.grid.InspectedObject, &layout);
    // The edit must survive its own emission because it is only scheduled for deletion;
    // QTRY_VERIFY spins the event loop until that deletion runs.
    QVERIFY(!text.isNull());           // still alive after its own emission ...
    QCOMPARE(text->Property, nullptr); // ... but unbound
    QTRY_VERIFY(text.isNull());
    // Same class from inside a spin edit's change: the spin edit is re-bound to the other object.
    f.grid.OnPropertyValueChanged = nullptr;
    f.grid.SetObject(&object);
    auto* count = qobject_cast<TPropertySpinEdit*>(f.grid.GetCellControl(1, rowOf(f.grid, "Count")));
    // This time the object has the same class, so the spin edit is kept and re-bound. object keeps
    // the 11 that was written, and the edit then shows other's unchanged 7.
    f.grid.OnPropertyValueChanged = [&](TKwProperty*, TPropertyChangeKind) {
        f.grid.SetObject(&other);
    };
    count->setValue(11);
    QCOMPARE(object.Count(), 11);
    QCOMPARE(f.grid.InspectedObject, &other);
    QCOMPARE(count->value(), 7);
    QCOMPARE(other.Count(), 7);
}

void TestPropertyGrid::refreshEvent()
{
    Fixture f;
    TSampleObject object;
    f.grid.SetObject(&object);
    object.Text = "anders";
    object.Flag = false;
    // A posted refresh event reloads values changed behind the grid's back without reporting them
    // as edits; QTRY_COMPARE lets the event loop deliver it.
    QCoreApplication::postEvent(&f.grid, new TPropertyRefreshEvent);
    auto* text = qobject_cast<QLineEdit*>(f.grid.GetCellControl(1, rowOf(f.grid, "Text")));
    auto* flag = qobject_cast<QAbstractButton*>(f.grid.GetCellControl(1, rowOf(f.grid, "Flag")));
    QTRY_COMPARE(text->text(), "anders");
    QCOMPARE(flag->text(), "Nein");
    QCOMPARE(f.changes, QStringList());
}

void TestPropertyGrid::refusalsReachTheGrid()
{
    Fixture f;
    TSampleObject object;
    f.grid.SetObject(&object);
    QObject* sender = nullptr;
    QString message;
    f.grid.OnInputRefused = [&](QObject* s, const QString& m) {
        sender = s;
        message = m;
    };
    auto* text = qobject_cast<TPropertyEdit*>(f.grid.GetCellControl(1, rowOf(f.grid, "Text")));
    // Text cannot hold this character. The edit must report the refusal through OnInputRefused,
    // with itself as sender and the input quoted in the message, and leave the object's Text at
    // its old value.
    text->setText(QStringLiteral("Ω"));
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(sender, text);
    QVERIFY(message.contains(QStringLiteral("Ω")));
    QCOMPARE(object.Text,
             "Gr\xFC\xDF"
             "e");
}

void TestPropertyGrid::noSubDisablesDetailButton()
{
    Fixture f;
    TSampleObject object;
    TSampleChild child;
    object.Child = &child;
    f.grid.SetObject(&object);
    auto* button = qobject_cast<TPropertyDetailButton*>(f.grid.GetCellControl(0, rowOf(f.grid, "Child")));
    QVERIFY(button);
    // With the default SubPolity the detail button of an object row is disabled, and a click on it
    // adds no rows.
    QVERIFY(!button->isEnabled());
    const int rows = f.grid.RowCount();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(f.grid.RowCount(), rows);
    // A click on the value label of an object row asks the owner to edit the object.
    QObject* sender = nullptr;
    TKwProperty* clicked = nullptr;
    // Records the label that was clicked and the row property it belongs to.
    f.grid.OnExtendedClassEdit = [&](QObject* s, TKwProperty* p) {
        sender = s;
        clicked = p;
    };
    QWidget* value = f.grid.GetCellControl(1, rowOf(f.grid, "Child"));
    QTest::mouseClick(value, Qt::LeftButton);
    QCOMPARE(sender, value);
    QCOMPARE(clicked, f.grid.GetRowProperty(rowOf(f.grid, "Child")));
}

void TestPropertyGrid::newLinesOpenAndClose()
{
    Fixture f;
    // spNewLines inserts the sub-object's properties as rows under its row: the 14 rows plus
    // TSampleChild's two give 16, and SubRowCount becomes 2.
    f.grid.SubPolity = spNewLines;
    TSampleObject object;
    TSampleChild child;
    object.Child = &child;
    f.grid.SetObject(&object);
    const int childRow = rowOf(f.grid, "Child");
    // Kept to prove the rows below are moved down rather than recreated.
    QWidget* nextControl = f.grid.GetCellControl(1, childRow + 1); // the row below, "Empty"
    auto* button = qobject_cast<TPropertyDetailButton*>(f.grid.GetCellControl(0, childRow));
    QVERIFY(button->isEnabled());
    f.changed = 0;
    button->click();
    QCOMPARE(f.changed, 1);
    QCOMPARE(f.grid.RowCount(), 16);
    QCOMPARE(f.grid.GetRowProperty(childRow)->SubRowCount, 2);
    QCOMPARE(rowLabel(f.grid, childRow + 1), "Size");
    QCOMPARE(rowLabel(f.grid, childRow + 2), "Title");
    QCOMPARE(f.grid.GetRowProperty(childRow + 1)->Instance, &child);
    QCOMPARE(f.grid.GetCellControl(1, childRow + 3), nextControl); // the rows below moved down by two
    QCOMPARE(rowLabel(f.grid, childRow + 3), "Empty");
    // Placing the controls again puts the moved control on the rectangle of its new row.
    f.grid.PlaceControls();
    QCOMPARE(nextControl->geometry(), f.grid.CellRect(1, childRow + 3));
    // A sub-row edit reaches the outer grid's event, with the sub-object's property as sender.
    auto* size = qobject_cast<TPropertySpinEdit*>(f.grid.GetCellControl(1, childRow + 1));
    // The sub-row edit writes into child and is reported at the outer grid under the child's
    // property name.
    size->setValue(5);
    QCOMPARE(child.Size, 5);
    QCOMPARE(f.changes, QStringList{"Size"});
    // The second click removes the two sub-rows, and the control below moves back up.
    button->click();
    QCOMPARE(f.grid.RowCount(), 14);
    QCOMPARE(f.grid.GetCellControl(1, childRow + 1), nextControl);
    QCOMPARE(f.grid.GetRowProperty(childRow)->SubRowCount, 0);
}

void TestPropertyGrid::newLinesOnNilOpensNothing()
{
    Fixture f;
    f.grid.SubPolity = spNewLines;
    TSampleObject object;
    TSampleChild child;
    f.grid.SetObject(&object);
    const int emptyRow = rowOf(f.grid, "Empty");
    auto* button = qobject_cast<TPropertyDetailButton*>(f.grid.GetCellControl(0, emptyRow));
    // Opened and closed with a sub-object first, then with none.
    object.Empty = &child;
    // Open and close with a sub-object first; the grid is back to 14 rows.
    button->click();
    button->click();
    object.Empty = nullptr;
    // Opened with a null sub-object: the button reports Opened, yet no rows are added, and closing
    // changes nothing either.
    button->click();
    QVERIFY(button->Opened());
    QCOMPARE(f.grid.RowCount(), 14);
    button->click();
    QCOMPARE(f.grid.RowCount(), 14);
    // No sub-row below it: "Empty", declared last, is still the last row.
    QCOMPARE(f.grid.GetRowProperty(f.grid.RowCount() - 1)->PropInfo.Name, "Empty");
    QCOMPARE(f.grid.GetRowProperty(emptyRow)->SubRowCount, 0);
}

void TestPropertyGrid::inlineOpenAndClose()
{
    Fixture f;
    // spInline puts a nested grid into the object row's value cell instead of adding rows.
    f.grid.SubPolity = spInline;
    TSampleObject object;
    TSampleChild child;
    object.Child = &child;
    f.grid.SetObject(&object);
    const int childRow = rowOf(f.grid, "Child");
    const int half = f.grid.ColWidth(0);
    auto* button = qobject_cast<TPropertyDetailButton*>(f.grid.GetCellControl(0, childRow));
    button->click();
    auto* nested = qobject_cast<TPropertyGrid*>(f.grid.GetCellControl(1, childRow));
    QVERIFY(nested);
    // Column 0 shrinks to 20 and column 1 takes the rest of both halves less one pixel; for
    // example, half = 190 gives 380 - 21 = 359. The row grows to twice DefaultRowHeight + 2.
    QCOMPARE(f.grid.ColWidth(0), 20);
    QCOMPARE(f.grid.ColWidth(1), 2 * half - 21);
    QCOMPARE(f.grid.RowHeight(childRow), 2 * (f.grid.DefaultRowHeight() + 2));
    QCOMPARE(nested->GetCellControl(1, 0)->geometry(), nested->CellRect(1, 0));
    // An edit inside the nested grid raises nothing at the outer grid.
    qobject_cast<TPropertySpinEdit*>(nested->GetCellControl(1, 0))->setValue(8);
    QCOMPARE(child.Size, 8);
    QCOMPARE(f.changes, QStringList());
    QPointer<TPropertyGrid> watched = nested;
    // Closing frees the nested grid, restores equal columns and the default row height, and puts
    // back a value label showing the sub-object's class name.
    button->click();
    flushDeletes();
    QVERIFY(watched.isNull());
    QCOMPARE(f.grid.ColWidth(0), f.grid.viewport()->width() / 2);
    QCOMPARE(f.grid.ColWidth(1), f.grid.viewport()->width() / 2);
    QCOMPARE(f.grid.RowHeight(childRow), f.grid.DefaultRowHeight());
    auto* label = qobject_cast<TPropertyLabel*>(f.grid.GetCellControl(1, childRow));
    QVERIFY(label);
    QCOMPARE(label->text(), "TSampleChild");
}

void TestPropertyGrid::rebindWithSubRowsOpenRebuilds()
{
    Fixture f;
    f.grid.SubPolity = spNewLines;
    TSampleObject object;
    TSampleChild child;
    object.Child = &child;
    TSampleObject other;
    other.SetCount(21);
    f.grid.SetObject(&object);
    // The Child row's sub-rows are opened before re-binding, taking the grid to 16 rows.
    qobject_cast<QAbstractButton*>(f.grid.GetCellControl(0, rowOf(f.grid, "Child")))->click();
    QCOMPARE(f.grid.RowCount(), 16);
    // Re-binding with sub-rows open must rebuild: the sub-rows are gone, and every remaining row
    // refers to other and shows its values.
    f.grid.SetObject(&other);
    QCOMPARE(f.grid.RowCount(), 14);
    for (int r = 0; r < f.grid.RowCount(); ++r)
        QCOMPARE(f.grid.GetRowProperty(r)->Instance, &other);
    const int count = rowOf(f.grid, "Count");
    QCOMPARE(rowLabel(f.grid, count), "Anzahl");
    QCOMPARE(qobject_cast<QSpinBox*>(f.grid.GetCellControl(1, count))->value(), 21);
}

// QTEST_MAIN supplies main; the moc include provides the meta-object for the Q_OBJECT class
// declared in this file, and the slots defined below it are already declared in that class.
QTEST_MAIN(TestPropertyGrid)
#include "TestPropertyGrid.moc"

// The wheel turned with the pointer resting on an editor control scrolls the grid; the control's value
// stays (a resting hand must not change a key's type or width).
void TestPropertyGrid::wheelOverAControlScrollsTheGrid_data()
{
    // One combo box property and one spin edit property, the two editors a wheel could otherwise
    // change.
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("combo box") << QByteArray("Sample");
    QTest::newRow("spin edit") << QByteArray("Count");
}

void TestPropertyGrid::wheelOverAControlScrollsTheGrid()
{
    QFETCH(QByteArray, name);
    Fixture f;
    f.grid.Types = allButClass();
    TSampleObject object;
    f.grid.SetObject(&object);
    // A height of eight default rows, fewer than the object's 14, so the vertical scroll bar gets
    // a range above zero.
    f.grid.resize(300, 8 * f.grid.DefaultRowHeight()); // fewer rows than the object has
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QScrollBar* bar = f.grid.verticalScrollBar();
    // Waits until layout after the resize has set the scroll range.
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    QWidget* control = f.grid.GetCellControl(1, rowOf(f.grid, name.constData()));
    QVERIFY(control);
    // The ordinal value is read straight from the object through its property info, so any write
    // by the control would show whatever the control displays.
    const TPropInfo info = GetPropInfoByName(&object, name.toStdString());
    const std::int64_t before = GetOrdPropValue(&object, info);
    const QPointF inside = QRectF(control->rect()).center();
    // An angle delta of -120 is one wheel notch towards the user, delivered directly to the
    // control at its centre.
    QWheelEvent wheel(inside,
                      control->mapToGlobal(inside),
                      QPoint(),
                      QPoint(0, -120),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(control, &wheel);
    QCOMPARE(GetOrdPropValue(&object, info), before);
    QCOMPARE(f.changes, QStringList());
    // The object is unchanged and nothing is reported, yet the grid has scrolled down.
    QVERIFY(bar->value() > 0);
}
