// While a text or number field has the keyboard focus, the keys that edit text there belong to the
// field, also those that are the shortcuts of editor commands (Einfg adds a key, Strg+Entf deletes the
// active key, Strg+Einfg adds a row, Strg+Umschalt+Entf deletes the row, Strg+A shows the about box):
// no key is added or deleted, and the field keeps the focus. Outside the fields, and for the function
// keys inside them, the commands keep their shortcuts.
#include "EditorTestSupport.h"
#include "editor/EditorActions.h"
#include "editor/inspector/TLayoutOptionsPage.h"
#include "propertygrid/TPropertyGrid.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidget>

namespace {

// A field of the editor given the focus: a row of the inspector for key "a", or a control of the options
// page (with no active key then).
QWidget* focusField(TMainForm& form, const QString& field)
{
    QWidget* control = nullptr;
    if (field.startsWith(QLatin1String("page:"))) {
        form.findChild<QTabWidget*>(QStringLiteral("MainPageControl"))->setCurrentIndex(1);
        if (!activate(&form))
            return nullptr;
        control = form.LayoutOptionsPage()->findChild<QWidget*>(field.mid(5));
    } else {
        form.SetActiveLetter(findKey(*form.LetterPanel1()->LetterLineModel(), QStringLiteral("a")));
        if (!activate(form.KeyInspectorForm()))
            return nullptr;
        control = inspectorRowControl(*form.KeyInspectorForm(), field);
    }
    if (!control)
        return nullptr;
    control->setFocus();
    return QTest::qWaitFor([control] {
        return control->hasFocus();
    })
               ? control
               : nullptr;
}

} // namespace

class TestEditingKeysInFields : public QObject
{
    Q_OBJECT

private slots:
    void editingKeysStayInTheField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QKeyCombination>("key");
        const QStringList fields{"Caption", "WidthScale", "LetterType", "page:AspectRationEdit", "page:MarginLeftSpin"};
        const QList<QKeyCombination> keys{Qt::CTRL | Qt::Key_Delete,
                                          Qt::CTRL | Qt::SHIFT | Qt::Key_Delete,
                                          QKeyCombination(Qt::Key_Insert),
                                          Qt::CTRL | Qt::Key_Insert,
                                          Qt::SHIFT | Qt::Key_Insert,
                                          Qt::CTRL | Qt::Key_A,
                                          QKeyCombination(Qt::Key_Delete),
                                          Qt::CTRL | Qt::Key_Backspace,
                                          QKeyCombination(Qt::Key_Home),
                                          QKeyCombination(Qt::Key_End),
                                          QKeyCombination(Qt::Key_Left),
                                          QKeyCombination(Qt::Key_Right)};
        for (const QString& field : fields) {
            for (const QKeyCombination key : keys)
                QTest::addRow("%s, %s", qPrintable(field), qPrintable(QKeySequence(key).toString())) << field << key;
        }
    }

    void editingKeysStayInTheField()
    {
        QFETCH(QString, field);
        QFETCH(QKeyCombination, key);
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        setLayout(*form.LetterPanel1(), QStringLiteral("a b|c"));
        form.RebuildKeyStructure();
        QWidget* control = focusField(form, field);
        QVERIFY(control);
        TLetterModel* active = form.GetActiveLetter();
        QSignalSpy commands(form.Actions().AboutAction, &QAction::triggered);
        QTest::keyClick(control, key.key(), key.keyboardModifiers());
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("a b|c"));
        QCOMPARE(form.GetActiveLetter(), active);
        QCOMPARE(commands.count(), 0);
        QVERIFY(control->hasFocus());
    }

    // The fault as it was met: Home, then Ctrl+Del in the caption deletes its first word, not the key.
    void ctrlDeleteDeletesTheNextWord()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        setLayout(*form.LetterPanel1(), QStringLiteral("a b|c"));
        auto* caption = qobject_cast<QLineEdit*>(focusField(form, QStringLiteral("Caption")));
        QVERIFY(caption);
        QTest::keyClick(caption, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(caption, QStringLiteral("eins zwei"));
        QTest::keyClick(caption, Qt::Key_Home);
        QTest::keyClick(caption, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(caption->text(), QStringLiteral("zwei"));
        QTest::keyClick(caption, Qt::Key_Return);
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("zwei b|c"));
    }

    // Outside a field the shortcuts add and delete as before; in a field the function keys still run
    // their commands.
    void commandsKeepTheirShortcutsElsewhere()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        setLayout(*form.LetterPanel1(), QStringLiteral("a b|c"));
        form.RebuildKeyStructure();
        QWidget* caption = focusField(form, QStringLiteral("Caption"));
        QVERIFY(caption);
        int keyTypeAsked = 0;
        form.selectKeyType = [&](TLetterModel&) {
            ++keyTypeAsked;
            return false;
        };
        QTest::keyClick(caption, Qt::Key_F3);
        QCOMPARE(keyTypeAsked, 1);

        auto* tree = form.KeyStructureForm()->findChild<QTreeWidget*>();
        QVERIFY(tree);
        QVERIFY(activate(form.KeyStructureForm()));
        tree->setFocus();
        QTRY_VERIFY(tree->hasFocus());
        QTest::keyClick(tree, Qt::Key_Insert);
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("a b <?>|c"));
        QTest::keyClick(tree, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("a b|c"));
    }
};

QTEST_MAIN(TestEditingKeysInFields)
#include "TestEditingKeysInFields.moc"
