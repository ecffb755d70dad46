// Text typed into the key inspector goes into the key it was typed for however the user leaves the
// field, once, with the refusals Enter gives, and is in the file saved afterwards; Escape drops it. The
// same holds for the ratio on the options page. Each case is checked against the key and the saved file.
#include "EditorTestSupport.h"
#include "editor/EditorActions.h"
#include "editor/inspector/TLayoutOptionsPage.h"
#include "layout/OrvexShared.h"
#include "layout/TOXLayoutOptionContainer.h"
#include "persistence/Kwobjecttools.h"
#include "propertygrid/TPropertyEdit.h"
#include "propertygrid/TPropertyGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {

// How the user leaves the field typed into.
enum class Leave
{
    EnterThenTab, // Enter, then Tab: written once
    Tab,
    ClickAnotherRow,
    ClickAnotherKey, // in the layout: the inspector shows that key
    OtherWindowActive,
    TreeSelectsAnotherKey,
    InspectorHidden, // F11
    InspectorClosed, // its close box
    Saved,           // F2 with the focus still in the field
    EscapeThenTab,   // nothing written
};

struct Way
{
    const char* name;
    Leave leave;
};

constexpr Way kWays[] = {
    {"Enter, Tab", Leave::EnterThenTab},
    {"Tab", Leave::Tab},
    {"click on another row", Leave::ClickAnotherRow},
    {"click on another key", Leave::ClickAnotherKey},
    {"another window", Leave::OtherWindowActive},
    {"key picked in the tree", Leave::TreeSelectsAnotherKey},
    {"inspector hidden", Leave::InspectorHidden},
    {"inspector closed", Leave::InspectorClosed},
    {"saved", Leave::Saved},
    {"Escape, Tab", Leave::EscapeThenTab},
};

bool movesToAnotherKey(Leave leave)
{
    return leave == Leave::ClickAnotherKey || leave == Leave::TreeSelectsAnotherKey;
}

QString valueOf(const TLetterModel& key, const QString& property)
{
    return QString::fromLatin1(GetStrPropValue(&key, GetPropInfoByName(&key, property.toStdString())).c_str());
}

// Typed key by key, as a user types (QTest::keyClicks takes no characters outside Latin-1).
void typeInto(QWidget* control, const QString& text)
{
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestInspectorInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void typedTextIsWrittenWhenLeft_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("leave");
        QTest::addColumn<bool>("written"); // else the key keeps its value
        QTest::addColumn<bool>("refused"); // with the message Enter gives
        const QStringList properties{"Caption", "LetterValue", "ShiftCaption", "ActionName", "LetterFontName"};
        for (const QString& property : properties) {
            for (const Way& way : kWays) {
                const bool escape = way.leave == Leave::EscapeThenTab;
                QTest::addRow("%s, %s", qPrintable(property), way.name)
                    << property << "NE3" << int(way.leave) << !escape << false;
            }
        }
        // Text a layout file cannot hold is refused on leaving as on Enter: the key keeps its caption.
        for (const Way& way : kWays) {
            const bool escape = way.leave == Leave::EscapeThenTab;
            QTest::addRow("Caption outside Windows-1252, %s", way.name)
                << "Caption" << QStringLiteral("NΩ3") << int(way.leave) << false << !escape;
        }
    }

    void typedTextIsWrittenWhenLeft()
    {
        QFETCH(QString, property);
        QFETCH(QString, typed);
        QFETCH(int, leave);
        QFETCH(bool, written);
        QFETCH(bool, refused);
        const auto way = static_cast<Leave>(leave);

        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        setLayout(*form.LetterPanel1(), "a b|c");
        form.RebuildKeyStructure();
        const QString file = editor.path("layout.vxl");
        form.Document().SetDocumentFileName(file);
        TLetterModel* first = findKey(editor.lines(), "a");
        TLetterModel* second = findKey(editor.lines(), "b");
        const QString before = valueOf(*first, property);
        const QString secondBefore = valueOf(*second, property);

        form.SetActiveLetter(first);
        TKeyInspectorForm& inspector = *form.KeyInspectorForm();
        QVERIFY(inspector.isVisible());
        QVERIFY(activate(&inspector));
        auto* edit = qobject_cast<TPropertyEdit*>(inspectorRowControl(inspector, property));
        QVERIFY(edit);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QSignalSpy edited(&inspector, &TKeyInspectorForm::edited);
        QSignalSpy refusals(&inspector, &TKeyInspectorForm::inputRefused);
        typeInto(edit, typed);
        QCOMPARE(valueOf(*first, property), before); // typing alone writes nothing

        switch (way) {
        case Leave::EnterThenTab:
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClick(edit, Qt::Key_Tab);
            break;
        case Leave::Tab:
            QTest::keyClick(edit, Qt::Key_Tab);
            break;
        case Leave::ClickAnotherRow:
            QTest::mouseClick(inspectorRowControl(inspector, property, 1), Qt::LeftButton);
            break;
        case Leave::ClickAnotherKey:
            QTest::mouseClick(form.LetterPanel1()->FindLetterButton(second), Qt::LeftButton);
            break;
        case Leave::OtherWindowActive:
            QVERIFY(activate(&form));
            break;
        case Leave::TreeSelectsAnotherKey:
            form.KeyStructureForm()->SelectLetter(second);
            form.KeyStructureForm()->ActivateSelectedLetter();
            break;
        case Leave::InspectorHidden:
            form.Actions().ShowKeyInspectorAction->trigger();
            QVERIFY(!inspector.isVisible());
            break;
        case Leave::InspectorClosed:
            QVERIFY(inspector.close());
            break;
        case Leave::Saved:
            form.Actions().SaveDocumentAction->trigger();
            break;
        case Leave::EscapeThenTab:
            QTest::keyClick(edit, Qt::Key_Escape);
            QTest::keyClick(edit, Qt::Key_Tab);
            break;
        }

        const QString expected = written ? typed : before;
        QCOMPARE(valueOf(*first, property), expected);
        // Into the key it was typed for, and only there; once.
        QCOMPARE(valueOf(*second, property), secondBefore);
        QCOMPARE(edited.count(), written ? 1 : 0);
        QCOMPARE(refusals.count(), refused ? 1 : 0);
        QCOMPARE(!inspector.LastMessage().isEmpty(), refused);
        if (refused)
            QVERIFY2(inspector.LastMessage().contains(QStringLiteral("Ω")), qPrintable(inspector.LastMessage()));
        // The field shows what the key it now shows holds.
        TLetterModel* shown = movesToAnotherKey(way) ? second : first;
        QCOMPARE(inspector.ActiveLetter(), shown);
        QCOMPARE(edit->text(), valueOf(*shown, property));

        form.Actions().SaveDocumentAction->trigger();
        TLetterLineModel saved;
        TOXLayoutOptionContainer options;
        QVERIFY(LoadLayoutFile(file, options, saved));
        QCOMPARE(valueOf(*saved.GetLetter(0, 0), property), expected);
        QCOMPARE(valueOf(*saved.GetLetter(0, 1), property), secondBefore);
        QVERIFY(!form.Document().Modified());
    }

    // The aspect ratio stores every keystroke that leaves a number; what is no number is shown only
    // while the user is at work in the edit: leaving it, or Escape, shows the stored ratio again, and
    // the file holds that one.
    void ratioLeftWithoutANumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<float>("stored");
        // clang-format off
        QTest::newRow("number, Tab")        << "1,5"  << "tab"    << "1,5"   << 1.5F;
        QTest::newRow("letters, Tab")       << "1,5x" << "tab"    << "1,500" << 1.5F;
        QTest::newRow("letters, Enter")     << "1,5x" << "enter"  << "1,500" << 1.5F;
        QTest::newRow("letters, Escape")    << "1,5x" << "escape" << "1,500" << 1.5F;
        QTest::newRow("negative, window")   << "-2,5" << "window" << "0,000" << 0.0F;
        QTest::newRow("letters, saved")     << "abc"  << "save"   << "0,000" << 0.0F;
        // clang-format on
    }

    void ratioLeftWithoutANumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QString, shown);
        QFETCH(float, stored);
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString file = editor.path("layout.vxl");
        form.Document().SetDocumentFileName(file);
        form.findChild<QTabWidget*>(QStringLiteral("MainPageControl"))->setCurrentIndex(1);
        QVERIFY(activate(&form));
        auto* ratio = form.LayoutOptionsPage()->findChild<QLineEdit*>(QStringLiteral("AspectRationEdit"));
        QVERIFY(ratio);
        ratio->setFocus();
        QTRY_VERIFY(ratio->hasFocus());
        typeInto(ratio, typed);
        if (leave == QLatin1String("tab"))
            QTest::keyClick(ratio, Qt::Key_Tab);
        else if (leave == QLatin1String("enter"))
            QTest::keyClick(ratio, Qt::Key_Return);
        else if (leave == QLatin1String("escape"))
            QTest::keyClick(ratio, Qt::Key_Escape);
        else if (leave == QLatin1String("window"))
            QVERIFY(activate(form.KeyInspectorForm()));
        form.Actions().SaveDocumentAction->trigger();
        QCOMPARE(ratio->text(), shown);
        QCOMPARE(form.LayoutOptions().AspectRatio, stored);
        TLetterLineModel saved;
        TOXLayoutOptionContainer options;
        QVERIFY(LoadLayoutFile(file, options, saved));
        QCOMPARE(options.AspectRatio, stored);
    }

    // A number field writes as the user types. A number it refuses puts back the value the key had
    // when the field was entered (not the part written on the way) and says so, in the window and the
    // status bar; Escape puts that value back too. Once left, the field shows what the key holds, and the
    // file holds it.
    void refusedNumberPutsBackTheValue_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("message"); // empty: none
        // clang-format off
        QTest::newRow("width 150, Tab")       << "WidthScale"         << "150"         << "tab"
            << "Der Wert 150 liegt außerhalb von 1..100. Es gilt wieder der vorige Wert 1.";
        QTest::newRow("width huge, Tab")      << "WidthScale"         << "99999999999" << "tab"
            << "Der Wert 99999999999 liegt außerhalb von 1..100. Es gilt wieder der vorige Wert 1.";
        QTest::newRow("text colour huge, Tab") << "LetterColor"       << "99999999999" << "tab"
            << "Der Wert 99999999999 liegt außerhalb von -2147483648..2147483647. Es gilt wieder der vorige Wert 0.";
        QTest::newRow("picture 999, Enter")   << "InternalGlyphIndex" << "999"         << "enter"
            << "Der Wert 999 liegt außerhalb von -1..";
        QTest::newRow("width 4, Escape")      << "WidthScale"         << "4"           << "escape" << "";
        QTest::newRow("colour 4, Escape")     << "Color"              << "4"           << "escape" << "";
        // clang-format on
    }

    void refusedNumberPutsBackTheValue()
    {
        QFETCH(QString, property);
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QString, message);
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        setLayout(*form.LetterPanel1(), "a b|c");
        const QString file = editor.path("layout.vxl");
        form.Document().SetDocumentFileName(file);
        TLetterModel* key = findKey(editor.lines(), "a");
        const TPropInfo info = GetPropInfoByName(key, property.toStdString());
        const std::int64_t before = GetOrdPropValue(key, info);
        form.SetActiveLetter(key);
        TKeyInspectorForm& inspector = *form.KeyInspectorForm();
        QVERIFY(activate(&inspector));
        auto* spin = qobject_cast<QSpinBox*>(inspectorRowControl(inspector, property));
        QVERIFY(spin);
        spin->setFocus();
        QTRY_VERIFY(spin->hasFocus());
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, typed);
        if (message.isEmpty()) {
            QVERIFY(GetOrdPropValue(key, info) != before); // written as typed
        } else {
            QCOMPARE(GetOrdPropValue(key, info), before);
            QVERIFY2(inspector.LastMessage().startsWith(message), qPrintable(inspector.LastMessage()));
            QCOMPARE(mainStatusText(form), inspector.LastMessage());
        }
        if (leave == QLatin1String("tab"))
            QTest::keyClick(spin, Qt::Key_Tab);
        else if (leave == QLatin1String("enter"))
            QTest::keyClick(spin, Qt::Key_Return);
        else
            QTest::keyClick(spin, Qt::Key_Escape);
        QCOMPARE(GetOrdPropValue(key, info), before);
        QCOMPARE(spin->text(), QString::number(before));
        QTest::keyClick(spin, Qt::Key_Tab);
        QCOMPARE(spin->text(), QString::number(before));
        form.Actions().SaveDocumentAction->trigger();
        TLetterLineModel saved;
        TOXLayoutOptionContainer options;
        QVERIFY(LoadLayoutFile(file, options, saved));
        QCOMPARE(GetOrdPropValue(saved.GetLetter(0, 0), info), before);
    }

    // Text pasted into a caption past the most an edit holds is cut there, and the window and the status
    // bar say so; confirmed, the caption holds what the field shows.
    void pastedTextTooLongIsToldOf()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        setLayout(*form.LetterPanel1(), "a b|c");
        TLetterModel* key = findKey(editor.lines(), "a");
        form.SetActiveLetter(key);
        TKeyInspectorForm& inspector = *form.KeyInspectorForm();
        QVERIFY(activate(&inspector));
        auto* edit = qobject_cast<TPropertyEdit*>(inspectorRowControl(inspector, "Caption"));
        QVERIFY(edit);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QApplication::clipboard()->setText(QString(40000, QLatin1Char('x')));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        const QString told = QStringLiteral(
            "Der Text ist zu lang: hier sind höchstens 32767 Zeichen möglich, der Rest wurde nicht übernommen.");
        QCOMPARE(inspector.LastMessage(), told);
        QCOMPARE(mainStatusText(form), told);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(key->Caption.size(), std::size_t(TPropertyEdit::MaxEditableLength));
    }

    // A write on leaving that makes the grid show another object, or a grid torn down with text typed
    // into it, neither writes into the wrong key nor leaves an edit bound to a freed property.
    void layoutReplacedWhileTyping()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        setLayout(*form.LetterPanel1(), "a b|c");
        TLetterModel* first = findKey(editor.lines(), "a");
        form.SetActiveLetter(first);
        TKeyInspectorForm& inspector = *form.KeyInspectorForm();
        QVERIFY(activate(&inspector));
        auto* edit = qobject_cast<TPropertyEdit*>(inspectorRowControl(inspector, "Caption"));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        typeInto(edit, "NE3");
        // "Aktuelle Taste löschen" while the caption is being typed: the text goes with the key.
        form.Actions().DeleteActiveLetterAction->trigger();
        QCOMPARE(describeLayout(editor.lines()), "b|c");
        QCOMPARE(inspector.ActiveLetter(), nullptr);
        QCOMPARE(inspector.KeyInspector()->RowCount(), 1);
        // Typed again into the next key, and the window torn down before it is left.
        form.SetActiveLetter(findKey(editor.lines(), "c"));
        edit = qobject_cast<TPropertyEdit*>(inspectorRowControl(inspector, "Caption"));
        edit->setFocus();
        typeInto(edit, "X");
        editor.form.reset();
    }
};

QTEST_MAIN(TestInspectorInput)
#include "TestInspectorInput.moc"
