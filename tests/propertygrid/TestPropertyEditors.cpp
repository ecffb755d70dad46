#include "TestObjects.h"

#include "layout/ColorConversion.h"
#include "persistence/Kwobjecttools.h"
#include "persistence/NumberText.h"
#include "persistence/Windows1252.h"
#include "propertygrid/PropertyValueText.h"
#include "propertygrid/PropertyWork.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <memory>

namespace {

struct Bound
{
    explicit Bound(const char* name)
    {
        property.PropInfo = GetPropInfoByName(&object, name);
        property.Instance = &object;
        property.OnValueChanged = [this](TKwProperty* sender, TPropertyChangeKind kind) {
            QCOMPARE(sender, &property);
            QCOMPARE(kind, PCK_NewValue);
            ++changes;
        };
    }
    TSampleObject object;
    TKwProperty property;
    int changes = 0;
};

void pressEnter(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Return);
}

// The window shown and active, and the control in it given the focus.
bool showWithFocusOn(QWidget& window, QWidget* control)
{
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    control->setFocus();
    return QTest::qWaitFor([control] {
        return control->hasFocus();
    });
}

} // namespace

class TestPropertyEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void setterReportsRealChanges_data();
    void setterReportsRealChanges();
    void propertyFacts();
    void singleText_data();
    void singleText();
    void spinEdit();
    void spinEditRangeFollowsType();
    void editNumbers_data();
    void editNumbers();
    void editString();
    void editRefusesTextOutsideWindows1252();
    void editWritesWhenLeft_data();
    void editWritesWhenLeft();
    void editShowsAValueTooLongForItCut();
    void editSaysWhenInputIsCut_data();
    void editSaysWhenInputIsCut();
    void comboBox_data();
    void comboBox();
    void comboBoxListsIdentifiersInOrder();
    void comboBoxWritesOnlyWhenConfirmed_data();
    void comboBoxWritesOnlyWhenConfirmed();
    void spinEditRefusesNumbersOutOfRange_data();
    void spinEditRefusesNumbersOutOfRange();
    void spinEditEscapePutsBackTheValue_data();
    void spinEditEscapePutsBackTheValue();
    void spinEditShowsAValueOutsideTheRange();
    void spinEditLeftWithoutANumber_data();
    void spinEditLeftWithoutANumber();
    void longValuesShowTheirBeginning();
    void booleanButton();
    void boolishIsNoBoolean();
    void labelText_data();
    void labelText();
    void detailButton();
    void refreshIsAPostedEvent();
    void unboundControlsIgnoreInput();
    void writeErrorsAreReportedNotThrown();
};

void TestPropertyEditors::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(DecimalSeparator(), ',');
}

void TestPropertyEditors::setterReportsRealChanges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value"); // written through the setter of the property's kind
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("stored");
    // clang-format off
    QTest::newRow("same integer")             << "Count"   << "7"     << 0 << "7";
    QTest::newRow("other integer")            << "Count"   << "8"     << 1 << "8";
    QTest::newRow("byte 300 over 7 holds 44") << "Small"   << "300"   << 1 << "44";
    QTest::newRow("byte 263 over 7 holds 7")  << "Small"   << "263"   << 0 << "7";
    QTest::newRow("same double")              << "Precise" << "2.5"   << 0 << "2.5";
    QTest::newRow("other double")             << "Precise" << "2.75"  << 1 << "2.75";
    QTest::newRow("single given its double")  << "Ratio"   << "0.1"   << 0 << "0.1";
    QTest::newRow("other single")             << "Ratio"   << "0.25"  << 1 << "0.25";
    QTest::newRow("same string")              << "Text"    << "Grüße" << 0 << "Grüße";
    QTest::newRow("string differing in case") << "Text"    << "grüße" << 1 << "grüße";
    // clang-format on
}

void TestPropertyEditors::setterReportsRealChanges()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(int, changes);
    QFETCH(QString, stored);
    Bound b(name.toLatin1().constData());
    TKwProperty& p = b.property;
    switch (p.Kind()) {
    case tkInteger:
        p.SetOrdValue(p.Instance, p.PropInfo, value.toLongLong());
        QCOMPARE(QString::number(GetOrdPropValue(p.Instance, p.PropInfo)), stored);
        break;
    case tkFloat:
        p.SetFloatValue(p.Instance, p.PropInfo, value.toDouble());
        QCOMPARE(GetFloatPropValue(p.Instance, p.PropInfo),
                 p.PropInfo.PropType->FloatType == ftSingle ? double(stored.toFloat()) : stored.toDouble());
        break;
    default:
        p.SetStrValue(p.Instance, p.PropInfo, unicodeToAnsi(value));
        QCOMPARE(ansiToUnicode(GetStrPropValue(p.Instance, p.PropInfo)), stored);
        break;
    }
    QCOMPARE(b.changes, changes);
}

void TestPropertyEditors::propertyFacts()
{
    Bound fixed("Fixed");
    QVERIFY(fixed.property.IsReadOnly());
    QCOMPARE(fixed.property.GetTypeName(), "Integer");
    Bound flag("Flag");
    QVERIFY(!flag.property.IsReadOnly());
    QVERIFY(flag.property.IsBoolean());
    QCOMPARE(flag.property.GetPropertyName(), "Flag");
    TKwProperty none;
    QVERIFY(!none.HasType());
    QCOMPARE(none.GetTypeName(), QString());
    int objectChanges = 0;
    none.OnObjectChanged = [&](TKwProperty*, TPropertyChangeKind kind) {
        QCOMPARE(kind, PCK_NewObject);
        ++objectChanges;
    };
    none.SetInstance(&flag.object);
    QCOMPARE(objectChanges, 1);
}

void TestPropertyEditors::singleText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("0.1")       << 0.1f       << "0,1";
    QTest::newRow("1/3")       << (1.0f / 3) << "0,33333334";
    QTest::newRow("integer")   << 12.0f      << "12";
    QTest::newRow("negative")  << -2.5f      << "-2,5";
    QTest::newRow("16777217")  << 16777216.0f << "16777216";
    // clang-format on
}

void TestPropertyEditors::singleText()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(FloatPropertyText(value, ftSingle), text);
    double back = 0;
    QVERIFY(TryStrToFloatAnySeparator(text.toStdString(), back));
    QCOMPARE(static_cast<float>(back), value);
    // A double keeps its 15 digits.
    QCOMPARE(FloatPropertyText(static_cast<double>(0.1f), ftDouble), "0,100000001490116");
}

void TestPropertyEditors::spinEdit()
{
    Bound b("Count");
    TPropertySpinEdit spin;
    spin.Bind(&b.property);
    QCOMPARE(spin.value(), 7);
    QCOMPARE(b.changes, 0); // showing writes nothing
    spin.show();
    spin.setFocus();
    QTest::keyClick(&spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&spin, Qt::Key_1);
    QCOMPARE(b.object.Count(), 1);
    QTest::keyClick(&spin, Qt::Key_2);
    QCOMPARE(b.object.Count(), 12);
    QCOMPARE(b.changes, 2);
    QTest::keyClick(&spin, Qt::Key_Backspace);
    QTest::keyClick(&spin, Qt::Key_Backspace);
    QCOMPARE(b.object.Count(), 0); // cleared text counts as 0
    QCOMPARE(b.changes, 4);
    pressEnter(&spin); // same value again: no event
    QCOMPARE(b.changes, 4);
    // A float property shows its rounded value (halves to even) and keeps its own while bound.
    Bound f("Precise");
    spin.Bind(&f.property);
    QCOMPARE(spin.value(), 2);
    QCOMPARE(f.object.Precise, 2.5);
    QCOMPARE(f.changes, 0);
}

void TestPropertyEditors::spinEditRangeFollowsType()
{
    Bound b("Small");
    TPropertySpinEdit spin;
    spin.Bind(&b.property);
    QCOMPARE(spin.minimum(), 0);
    QCOMPARE(spin.maximum(), 255);
    Bound t("Tiny");
    spin.Bind(&t.property);
    QCOMPARE(spin.minimum(), -128);
    QCOMPARE(spin.maximum(), 127);
}

void TestPropertyEditors::editNumbers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // after Enter
    QTest::addColumn<int>("changes");
    // clang-format off
    QTest::newRow("float with comma")      << "Precise" << "2,75"  << "2,75" << 1;
    QTest::newRow("float with point")      << "Precise" << "2.75"  << "2,75" << 1;
    QTest::newRow("float letters")         << "Precise" << "abc"   << "2,5"  << 0;
    QTest::newRow("single 0.1 again")      << "Ratio"   << "0,1"   << "0,1"  << 0;
    QTest::newRow("single other")          << "Ratio"   << "0.3"   << "0,3"  << 1;
    QTest::newRow("integer")               << "Count"   << "12"    << "12"   << 1;
    QTest::newRow("byte overflow shows 44") << "Small"  << "300"   << "44"   << 1;
    QTest::newRow("integer letters")       << "Count"   << "zwölf" << "7"    << 0;
    // clang-format on
}

void TestPropertyEditors::editNumbers()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, changes);
    Bound b(name.toLatin1().constData());
    TPropertyEdit edit;
    int refusals = 0;
    edit.OnInputRefused = [&](const QString&) {
        ++refusals;
    };
    edit.Bind(&b.property);
    edit.setText(typed);
    QCOMPARE(b.changes, 0); // nothing is written while typing
    pressEnter(&edit);
    QCOMPARE(edit.text(), shown);
    QCOMPARE(b.changes, changes);
    QCOMPARE(refusals, 0); // numbers that do not convert write nothing, quietly, and the value stays shown
}

void TestPropertyEditors::editString()
{
    Bound b("Text");
    TPropertyEdit edit;
    edit.Bind(&b.property);
    QCOMPARE(edit.text(), "Grüße");
    edit.setText("Maße € ÿ");
    QCOMPARE(b.object.Text,
             "Gr\xFC\xDF"
             "e");
    pressEnter(&edit);
    QCOMPARE(b.object.Text,
             "Ma\xDF"
             "e \x80 \xFF");
    QCOMPARE(b.changes, 1);
}

void TestPropertyEditors::editRefusesTextOutsideWindows1252()
{
    Bound b("Text");
    TPropertyEdit edit;
    QString message;
    edit.OnInputRefused = [&](const QString& m) {
        message = m;
    };
    edit.Bind(&b.property);
    edit.setText(QStringLiteral("Ω und 😀"));
    pressEnter(&edit);
    QCOMPARE(b.object.Text,
             "Gr\xFC\xDF"
             "e"); // nothing stored
    QCOMPARE(b.changes, 0);
    QVERIFY2(message.contains(QStringLiteral("Ω")) && message.contains(QStringLiteral("😀")), qPrintable(message));
    QVERIFY(!message.contains(QLatin1Char('u')));
    QCOMPARE(edit.text(), QStringLiteral("Grüße")); // the edit shows what is stored, the message what was wrong
}

// Text typed and left is written as Enter writes it, once, whether the edit is left for another
// control, because its window is disabled (the grid shows another object) or hidden; Escape drops it and
// shows the value again. Leaving without typing writes nothing, not even a float shown rounded.
void TestPropertyEditors::editWritesWhenLeft_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed"); // empty: nothing typed
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("shown"); // afterwards
    QTest::addColumn<int>("changes");
    // clang-format off
    QTest::newRow("string, focus elsewhere")   << "Text"    << "Maße" << "focus"         << "Maße"  << 1;
    QTest::newRow("string, window disabled")   << "Text"    << "Maße" << "disable"       << "Maße"  << 1;
    QTest::newRow("string, window hidden")     << "Text"    << "Maße" << "hide"          << "Maße"  << 1;
    QTest::newRow("string, Enter then focus")  << "Text"    << "Maße" << "enter, focus"  << "Maße"  << 1;
    QTest::newRow("string, Escape then focus") << "Text"    << "Maße" << "escape, focus" << "Grüße" << 0;
    QTest::newRow("string, context menu")      << "Text"    << "Maße" << "popup"         << "Maße"  << 0;
    QTest::newRow("float, focus elsewhere")    << "Precise" << "2.75" << "focus"         << "2,75"  << 1;
    QTest::newRow("float letters, focus")      << "Precise" << "abc"  << "focus"         << "2,5"   << 0;
    QTest::newRow("integer, focus elsewhere")  << "Count"   << "12"   << "focus"         << "12"    << 1;
    QTest::newRow("single untouched, focus")   << "Ratio"   << ""     << "focus"         << "0,1"   << 0;
    // clang-format on
}

void TestPropertyEditors::editWritesWhenLeft()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, leave);
    QFETCH(QString, shown);
    QFETCH(int, changes);
    Bound b(name.toLatin1().constData());
    QWidget window;
    auto* edit = new TPropertyEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    edit->Bind(&b.property);
    const float ratio = b.object.Ratio;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    if (!typed.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
    }
    QCOMPARE(b.changes, 0);
    for (const QString& step : leave.split(QStringLiteral(", "))) {
        if (step == QLatin1String("focus"))
            other->setFocus();
        else if (step == QLatin1String("disable"))
            window.setEnabled(false);
        else if (step == QLatin1String("hide"))
            window.hide();
        else if (step == QLatin1String("enter"))
            pressEnter(edit);
        else if (step == QLatin1String("escape"))
            QTest::keyClick(edit, Qt::Key_Escape);
        else if (step == QLatin1String("popup")) {
            QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
            QCoreApplication::sendEvent(edit, &out);
        }
    }
    QCOMPARE(edit->text(), shown);
    QCOMPARE(b.changes, changes);
    QCOMPARE(b.object.Ratio, ratio);
}

// A string longer than the edit can hold is shown cut and cannot be changed there: what the edit
// holds would replace the whole value.
void TestPropertyEditors::editShowsAValueTooLongForItCut()
{
    Bound b("Text");
    const std::string value = std::string(TPropertyEdit::MaxEditableLength, 'a') + "end";
    b.object.Text = value;
    QWidget window;
    auto* edit = new TPropertyEdit(&window);
    auto* other = new QLineEdit(&window);
    edit->Bind(&b.property);
    QVERIFY(edit->IsCut());
    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->FullLength(), qsizetype(value.size()));
    QVERIFY(edit->text().size() < 1000);
    QVERIFY(edit->text().endsWith(QChar(0x2026)));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTest::keyClicks(edit, "x");
    pressEnter(edit);
    other->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    QCOMPARE(b.object.Text, value);
    QCOMPARE(b.changes, 0);
    // A value the edit can hold again makes it editable again.
    b.object.Text = "kurz";
    edit->UpdatePropertyValue();
    QVERIFY(!edit->isReadOnly());
    QCOMPARE(edit->text(), "kurz");
}

// Text pasted or typed past the longest text the edit holds is cut there, as Qt cuts it, and the edit
// says so; the cut text is written as usual when it is confirmed.
void TestPropertyEditors::editSaysWhenInputIsCut_data()
{
    QTest::addColumn<int>("before"); // characters in the edit
    QTest::addColumn<int>("pasted");
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("told");
    const int most = int(TPropertyEdit::MaxEditableLength);
    // clang-format off
    QTest::newRow("40,000 pasted")            << 0        << 40000 << most       << true;
    QTest::newRow("fits exactly")             << 0        << most  << most       << false;
    QTest::newRow("one more onto a long one") << most - 1 << 2     << most       << true;
    QTest::newRow("short")                    << 0        << 10    << 10         << false;
    // clang-format on
}

void TestPropertyEditors::editSaysWhenInputIsCut()
{
    QFETCH(int, before);
    QFETCH(int, pasted);
    QFETCH(int, kept);
    QFETCH(bool, told);
    Bound b("Text");
    b.object.Text = std::string(static_cast<std::size_t>(before), 'a');
    QWidget window;
    auto* edit = new TPropertyEdit(&window);
    QStringList messages;
    edit->OnInputRefused = [&](const QString& m) {
        messages << m;
    };
    edit->Bind(&b.property);
    QVERIFY(showWithFocusOn(window, edit));
    QApplication::clipboard()->setText(QString(pasted, QLatin1Char('x')));
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text().size(), kept);
    QCOMPARE(messages.size(), told ? 1 : 0);
    if (told)
        QCOMPARE(messages.constFirst(),
                 QStringLiteral("Der Text ist zu lang: hier sind höchstens 32767 Zeichen möglich, der Rest wurde "
                                "nicht übernommen."));
    pressEnter(edit);
    QCOMPARE(qsizetype(b.object.Text.size()), qsizetype(kept));
}

void TestPropertyEditors::comboBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("changes");
    // clang-format off
    QTest::newRow("identifier in lower case") << "safirst"  << int(saFirst)  << 1;
    QTest::newRow("no identifier")            << "saFourth" << int(saSecond) << 0;
    QTest::newRow("current value")            << "saSecond" << int(saSecond) << 0;
    // clang-format on
}

void TestPropertyEditors::comboBox()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(int, changes);
    Bound b("Sample");
    TPropertyComboBox combo;
    combo.Bind(&b.property);
    QCOMPARE(combo.currentText(), "saSecond");
    combo.show();
    combo.lineEdit()->setText(typed);
    QCOMPARE(int(b.object.Sample), int(saSecond)); // typing writes nothing
    pressEnter(combo.lineEdit());
    QCOMPARE(int(b.object.Sample), stored);
    QCOMPARE(b.changes, changes);
    QCOMPARE(combo.count(), 3); // typed text never becomes an entry
}

void TestPropertyEditors::comboBoxListsIdentifiersInOrder()
{
    Bound b("Sample");
    TPropertyComboBox combo;
    combo.Bind(&b.property);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    QCOMPARE(items, QStringList({"saFirst", "saSecond", "saThird"}));
    // A pick from the open list writes at once.
    combo.show();
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    QTRY_VERIFY(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    QTRY_COMPARE(b.object.Sample, saThird);
    QCOMPARE(b.changes, 1);
}

// Only Enter and a pick from the list write: text typed and then left, however the box is left, is
// dropped and the box shows the value again; so are the arrow keys without Enter, and the wheel.
void TestPropertyEditors::comboBoxWritesOnlyWhenConfirmed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leave");
    // clang-format off
    QTest::newRow("typed, focus to another control") << "saThird" << "focus";
    QTest::newRow("completed, focus elsewhere")      << "saf"     << "focus";
    QTest::newRow("typed, box disabled")              << "saThird" << "disable";
    QTest::newRow("arrow key, focus elsewhere")       << ""        << "focus";
    // clang-format on
}

void TestPropertyEditors::comboBoxWritesOnlyWhenConfirmed()
{
    QFETCH(QString, typed);
    QFETCH(QString, leave);
    Bound b("Sample");
    QWidget window;
    auto* combo = new TPropertyComboBox(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    combo->Bind(&b.property);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    combo->setFocus();
    QTRY_VERIFY(combo->hasFocus());
    if (typed.isEmpty()) {
        QTest::keyClick(combo, Qt::Key_Down);
    } else {
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), typed);
    }
    if (leave == QLatin1String("disable"))
        combo->setEnabled(false);
    else
        other->setFocus();
    QTRY_VERIFY(!combo->hasFocus());
    QCOMPARE(int(b.object.Sample), int(saSecond));
    QCOMPARE(b.changes, 0);
    QCOMPARE(combo->currentText(), "saSecond");
}

// A number the property cannot take is refused with a message, however it came to be typed, and the
// edit shows what the property holds again; numbers within the range are written as they are typed.
// The spin edit writes as the user types: a number refused on its way (outside the range) puts back the
// value the property had before the first keystroke, not the part of the number written before, and
// says so. The refused number stays in view while the user is at it, so that the next digit is refused
// too; leaving the edit shows the value the property holds.
void TestPropertyEditors::spinEditRefusesNumbersOutOfRange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minimum"); // narrowed range; minimum > maximum: the type's own
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("message"); // the first one
    // clang-format off
    QTest::newRow("byte given 300")      << "Small" << 1 << 0   << "300"   << 7  << "Der Wert 300 liegt außerhalb von 0..255. Es gilt wieder der vorige Wert 7.";
    QTest::newRow("narrowed, too large") << "Count" << 1 << 100 << "150"   << 7  << "Der Wert 150 liegt außerhalb von 1..100. Es gilt wieder der vorige Wert 7.";
    QTest::newRow("narrowed, negative")  << "Count" << 1 << 100 << "-3"    << 7  << "Der Wert -3 liegt außerhalb von 1..100. Es gilt wieder der vorige Wert 7.";
    QTest::newRow("narrowed, huge")      << "Count" << 1 << 100 << "99999999999" << 7 << "Der Wert 999 liegt außerhalb von 1..100. Es gilt wieder der vorige Wert 7.";
    QTest::newRow("narrowed, within")    << "Count" << 1 << 100 << "42"    << 42 << "";
    // clang-format on
}

void TestPropertyEditors::spinEditRefusesNumbersOutOfRange()
{
    QFETCH(QString, name);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, message);
    Bound b(name.toLatin1().constData());
    QWidget window;
    auto* spin = new TPropertySpinEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    if (minimum <= maximum)
        spin->SetAllowedRange(minimum, maximum);
    QStringList messages;
    spin->OnInputRefused = [&](const QString& m) {
        messages << m;
    };
    spin->Bind(&b.property);
    QVERIFY(showWithFocusOn(window, spin));
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, typed);
    QCOMPARE(int(GetOrdPropValue(&b.object, b.property.PropInfo)), stored);
    QCOMPARE(spin->text(), typed); // what was typed, refused or not
    QCOMPARE(messages.value(0), message);
    // Refreshed meanwhile (the inspector does after every write), it still shows the number refused.
    spin->UpdatePropertyValue();
    QCOMPARE(spin->text(), typed);
    // Left, it shows what the property holds; leaving writes nothing more.
    const int changes = b.changes;
    other->setFocus();
    QTRY_VERIFY(!spin->hasFocus());
    QCOMPARE(spin->text(), QString::number(stored));
    QCOMPARE(int(GetOrdPropValue(&b.object, b.property.PropInfo)), stored);
    QCOMPARE(b.changes, changes);
}

// Escape puts back the value the property had when the edit was entered, or last confirmed with Enter,
// and shows it; with nothing changed, Escape is left to the window.
void TestPropertyEditors::spinEditEscapePutsBackTheValue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("steps"); // text typed over the edit's, "Enter", "Escape"
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("escapeTaken");
    // clang-format off
    QTest::newRow("typed, Escape")          << "Count"   << QStringList{"4", "Escape"}                 << 7.0 << "7" << true;
    QTest::newRow("Enter, typed, Escape")   << "Count"   << QStringList{"4", "Enter", "5", "Escape"}   << 4.0 << "4" << true;
    QTest::newRow("refused, Escape")        << "Count"   << QStringList{"150", "Escape"}               << 7.0 << "7" << true;
    QTest::newRow("float kept exactly")     << "Precise" << QStringList{"4", "Escape"}                 << 2.5 << "2" << true;
    QTest::newRow("nothing typed, Escape")  << "Count"   << QStringList{"Escape"}                      << 7.0 << "7" << false;
    // clang-format on
}

void TestPropertyEditors::spinEditEscapePutsBackTheValue()
{
    QFETCH(QString, name);
    QFETCH(QStringList, steps);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(bool, escapeTaken);
    Bound b(name.toLatin1().constData());
    QWidget window;
    auto* spin = new TPropertySpinEdit(&window);
    spin->SetAllowedRange(1, 100);
    spin->Bind(&b.property);
    QVERIFY(showWithFocusOn(window, spin));
    bool taken = false;
    for (const QString& step : steps) {
        if (step == QLatin1String("Enter")) {
            pressEnter(spin);
        } else if (step == QLatin1String("Escape")) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(spin, &escape);
            taken = escape.isAccepted();
        } else {
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, step);
        }
    }
    const double value = name == QLatin1String("Precise") ? b.object.Precise : b.object.Count();
    QCOMPARE(value, stored);
    QCOMPARE(spin->text(), shown);
    QCOMPARE(taken, escapeTaken);
}

// A value the property holds from elsewhere (a file) is shown as it is, even outside the range the user
// may enter, and showing it writes nothing.
void TestPropertyEditors::spinEditShowsAValueOutsideTheRange()
{
    Bound b("Count");
    TPropertySpinEdit spin;
    spin.SetAllowedRange(10, 20);
    spin.Bind(&b.property);
    QCOMPARE(spin.value(), 7);
    QCOMPARE(b.object.Count(), 7);
    QCOMPARE(b.changes, 0);
}

// A spin edit left with what is no number yet (a sign, nothing where 0 is refused) shows the value the
// property holds again; nothing is written and nothing refused.
void TestPropertyEditors::spinEditLeftWithoutANumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("minimum");
    QTest::newRow("a sign") << "-" << -100;
    QTest::newRow("cleared, 0 refused") << "" << 1;
}

void TestPropertyEditors::spinEditLeftWithoutANumber()
{
    QFETCH(QString, typed);
    QFETCH(int, minimum);
    Bound b("Count");
    QWidget window;
    auto* spin = new TPropertySpinEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    spin->SetAllowedRange(minimum, 100);
    QStringList messages;
    spin->OnInputRefused = [&](const QString& m) {
        messages << m;
    };
    spin->Bind(&b.property);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    spin->setFocus();
    QTRY_VERIFY(spin->hasFocus());
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    if (typed.isEmpty())
        QTest::keyClick(spin, Qt::Key_Backspace);
    else
        QTest::keyClicks(spin, typed);
    other->setFocus();
    QTRY_VERIFY(!spin->hasFocus());
    QCOMPARE(b.object.Count(), 7);
    QCOMPARE(b.changes, 0);
    QCOMPARE(spin->text(), "7");
    QCOMPARE(messages, QStringList());
}

// Values longer than their edit show their beginning.
void TestPropertyEditors::longValuesShowTheirBeginning()
{
    Bound b("Text");
    b.object.Text = std::string(200, 'a') + "end";
    TPropertyEdit edit;
    edit.resize(60, edit.sizeHint().height());
    edit.Bind(&b.property);
    QCOMPARE(edit.cursorPosition(), 0);
    Bound e("Sample");
    TPropertyComboBox combo;
    combo.resize(60, combo.sizeHint().height());
    combo.Bind(&e.property);
    QCOMPARE(combo.lineEdit()->cursorPosition(), 0);
}

void TestPropertyEditors::booleanButton()
{
    Bound b("Flag");
    TPropertyBooleanButton button;
    QPixmap check(8, 8);
    check.fill(Qt::green);
    QPixmap uncheck(8, 8);
    uncheck.fill(Qt::red);
    button.SetCheckBitmap(check);
    button.SetUncheckBitmap(uncheck);
    button.UncheckColor = clRed;
    button.Bind(&b.property);
    QVERIFY(button.Checked());
    QCOMPARE(button.text(), "Ja");
    button.click();
    QCOMPARE(button.text(), "Nein");
    QCOMPARE(b.object.Flag, false);
    QCOMPARE(b.changes, 1);
    QCOMPARE(button.icon().pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::red));
    QCOMPARE(button.palette().color(QPalette::ButtonText), QColor(Qt::red));
    // Changed from outside: the refresh shows it.
    b.object.Flag = true;
    button.UpdatePropertyValue();
    QCOMPARE(button.text(), "Ja");
    QCOMPARE(button.icon().pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::green));
    QCOMPARE(button.palette().color(QPalette::ButtonText), colorFromTColor(clGreen, button.palette()));
}

void TestPropertyEditors::boolishIsNoBoolean()
{
    Bound b("Boolish");
    QVERIFY(!b.property.IsBoolean());
    TPropertyLabel label;
    label.Bind(&b.property);
    QCOMPARE(label.text(), "True"); // the identifier, not "Ja"
}

void TestPropertyEditors::labelText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("read-only integer") << "Fixed"   << "42";
    QTest::newRow("Boolean")           << "Flag"    << "Ja";
    QTest::newRow("enumeration")       << "Sample"  << "saSecond";
    QTest::newRow("single")            << "Ratio"   << "0,1";
    QTest::newRow("string")            << "Text"    << "Grüße";
    QTest::newRow("set")               << "Styles"  << "fsBold,fsItalic";
    QTest::newRow("char is empty")     << "Letter"  << "";
    QTest::newRow("object")            << "Child"   << "TSampleChild";
    QTest::newRow("nil object")        << "Empty"   << "NIL";
    // clang-format on
}

void TestPropertyEditors::labelText()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    Bound b(name.toLatin1().constData());
    TSampleChild child;
    b.object.Child = &child;
    TPropertyLabel label;
    label.setText("before");
    label.Bind(&b.property);
    QCOMPARE(label.text(), text);
}

void TestPropertyEditors::detailButton()
{
    TPropertyDetailButton button;
    Bound b("Child");
    button.Bind(&b.property);
    QList<bool> reports;
    button.OnOpenedChange = [&](TPropertyDetailButton* sender, bool value, TKwProperty* property) {
        QCOMPARE(sender, &button);
        QCOMPARE(property, &b.property);
        reports << value;
    };
    button.SetOpened(false);
    QCOMPARE(reports, QList<bool>());
    button.click();
    button.click();
    QCOMPARE(reports, QList<bool>({true, false}));
}

void TestPropertyEditors::refreshIsAPostedEvent()
{
    Bound b("Count");
    TPropertyEdit edit;
    edit.Bind(&b.property);
    b.object.SetCount(99);
    QCoreApplication::postEvent(&edit, new TPropertyRefreshEvent);
    QCOMPARE(edit.text(), "7");
    QTRY_COMPARE(edit.text(), "99");
}

void TestPropertyEditors::unboundControlsIgnoreInput()
{
    Bound b("Flag");
    TPropertyBooleanButton button;
    button.Bind(&b.property);
    button.Bind(nullptr);
    button.click();
    QCOMPARE(b.object.Flag, true);
    TPropertyEdit edit;
    edit.setText("5");
    pressEnter(&edit);
    TPropertySpinEdit spin;
    spin.setValue(5);
    pressEnter(&spin);
    TPropertyComboBox combo;
    combo.lineEdit()->setText("x");
    pressEnter(combo.lineEdit());
}

void TestPropertyEditors::writeErrorsAreReportedNotThrown()
{
    Bound b("Ratio");
    TPropertyEdit edit;
    QString message;
    edit.OnInputRefused = [&](const QString& m) {
        message = m;
    };
    edit.Bind(&b.property);
    edit.setText("1e300"); // beyond the range of a Single
    pressEnter(&edit);
    QVERIFY(!message.isEmpty());
    QCOMPARE(b.object.Ratio, 0.1f);
    QCOMPARE(b.changes, 0);
}

QTEST_MAIN(TestPropertyEditors)
#include "TestPropertyEditors.moc"
