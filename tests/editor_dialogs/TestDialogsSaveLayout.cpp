// A layout made with the dialogs alone, as a user makes it (the generator, a Shift key with its standard
// picture, a "cpwait" action key, a Unicode key "$20AC"), and saved: the file must be the expected one
// byte for byte.
#include "DialogDriver.h"
#include "Screenshots.h" // artifactsDir
#include "editor/dialogs/TNewLayoutForm.h"
#include "editor/dialogs/TSelectKeyTypeForm.h"
#include "editor/dialogs/TSelectUniCodeKeyForm.h"
#include "layout/BuiltinPictures.h"
#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"
#include "layout/TUnicodeLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vexedit;

using namespace DialogDriver;

// Drives each dialog in turn through its widgets on one panel and one option container, so the
// saved file holds what all of them did together.
class TestDialogsSaveLayout : public QObject
{
    Q_OBJECT

    static void showPage(QDialog& dialog, int page)
    {
        QTabBar* bar = dialog.findChild<QTabWidget*>("mainTabWidget")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }

    // A click gives edit the focus, then keyClicks sends text one character at a time; old text is
    // replaced only if it was selected beforehand.
    static void typeInto(QWidget* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, text);
    }

private slots:
    // Each dialog works on what the one before produced: the generator's grid of 3 rows of 2 keys
    // supplies the keys at (0,0), (0,1) and (1,0) that the later dialogs change.
    void layoutMadeWithTheDialogs()
    {
        // The new-layout dialog reads its templates from this empty folder, and the saved file
        // goes here too; the folder is removed when the test ends.
        QTemporaryDir dir;
        TLetterPanel panel;
        panel.SetImageList16(&BuiltinImageList16());
        panel.SetImageList32(&BuiltinImageList32());
        panel.resize(400, 200);
        panel.show();
        // Default options; the new-layout dialog and SaveLayoutFile both take them, so whatever
        // the dialog leaves in them reaches the saved file.
        TOXLayoutOptionContainer options;

        // The steps given to whenShown are set up before Execute and drive the dialog while it is
        // open; each Execute below gets its own steps, set up just before it.
        TNewLayoutForm newLayout(dir.path());
        whenShown(&newLayout, [&] {
            showPage(newLayout, 2);
            auto* columns = newLayout.findChild<QSpinBox*>("columnsSpinBox");
            // The old value is selected first so that the typed digit replaces it rather than
            // being inserted beside it.
            columns->selectAll();
            typeInto(columns, "2");
            auto* rows = newLayout.findChild<QSpinBox*>("rowsSpinBox");
            rows->selectAll();
            typeInto(rows, "3");
            newLayout.findChild<QComboBox*>("letterTypeComboBox")->setCurrentIndex(9); // "Zwischenraum"
            // Only apply is pressed, not the generate button; the row count checked below shows
            // that apply alone built the grid from the spin boxes.
            click(newLayout.findChild<TKwSpeedButton*>("applyButton"));
        });
        // Execute gives true only when the dialog was accepted.
        QVERIFY(newLayout.Execute(&options, &panel));
        TLetterLineModel& model = *panel.LetterLineModel();
        QCOMPARE(model.LineCount(), 3);

        // One key-type dialog serves both keys, opened twice with different steps.
        TSelectKeyTypeForm keyType;
        whenShown(&keyType, [&] {
            // The Shift kind is chosen first, then both standard boxes are clicked, to give the
            // Shift key with its standard picture.
            click(keyType.KindButton(TSelectKeyTypeForm::skShift));
            for (const char* box : {"standardPictureCheckBox", "standardCaptionCheckBox"}) {
                auto* check = keyType.findChild<QCheckBox*>(box);
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
            }
            click(keyType.findChild<TKwSpeedButton*>("applyButton"));
        });
        // GetLetter(row, key): the first key of the first row becomes the Shift key.
        QVERIFY(keyType.Execute(model.GetLetter(0, 0)));

        whenShown(&keyType, [&] {
            // Page 1 holds the action: external action radio button, program, program kind and
            // parameters make the action key.
            showPage(keyType, 1);
            QTest::mouseClick(keyType.findChild<QRadioButton*>("externalActionRadioButton"), Qt::LeftButton);
            typeInto(keyType.findChild<QLineEdit*>("externalActionLineEdit"), "/usr/bin/xterm");
            keyType.findChild<QComboBox*>("programKindComboBox")->setCurrentIndex(2); // "CreateProcess + warten"
            typeInto(keyType.findChild<QLineEdit*>("parametersLineEdit"), "-e top");
            click(keyType.findChild<TKwSpeedButton*>("applyButton"));
        });
        // The second key of row 0 gets the action.
        QVERIFY(keyType.Execute(model.GetLetter(0, 1)));

        // The key inspector makes the key a Unicode key; the dialog gives it its characters.
        model.GetLetter(1, 0)->LetterType = ltUniCodeKey;
        TSelectUniCodeKeyForm unicode;
        whenShown(&unicode, [&] {
            // Both labels are edited alike: a click opens the dialog's edit over the label,
            // "$20AC" replaces its selected text and Return commits it.
            for (const char* label : {"StandardCaptionLabel", "StandardValueLabel"}) {
                QTest::mouseClick(unicode.findChild<TUnicodeLabel*>(label), Qt::LeftButton);
                // The dialog's own edit over the label, with the dialog's focus: the application's focus
                // may still be in the window shown before, until the window manager has activated this one.
                auto* edit = unicode.findChild<QLineEdit*>(QString(label).contains("Value") ? "valueLineEdit"
                                                                                            : "captionLineEdit");
                // A failing QVERIFY inside the lambda records the failure and leaves only the
                // lambda, not the test function.
                QVERIFY(edit && edit->isVisible());
                QCOMPARE(unicode.focusWidget(), edit);
                edit->selectAll();
                QTest::keyClicks(edit, "$20AC");
                QTest::keyClick(edit, Qt::Key_Return);
            }
            click(unicode.findChild<TKwSpeedButton*>("applyButton"));
        });
        QVERIFY(unicode.Execute(model.GetLetter(1, 0), &panel));

        const QString saved = dir.filePath("made.vxl");
        QString error;
        // When the save fails, QVERIFY2 prints the error text that SaveLayoutFile filled in.
        QVERIFY2(SaveLayoutFile(saved, options, panel, &error), qPrintable(error));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray actual = file.readAll();
        QFile expectedFile(QStringLiteral(ORVEX_TEST_DATA_DIR "/editor_dialogs/made-with-dialogs.vxl"));
        QVERIFY(expectedFile.open(QIODevice::ReadOnly));
        const QByteArray expected = expectedFile.readAll();
        // On a mismatch the written bytes are kept under artifactsDir, under the expected file's
        // name, for comparison after the run; if that open fails nothing is kept, and the
        // comparison below still fails.
        if (actual != expected) {
            QFile keep(QDir(artifactsDir()).filePath("made-with-dialogs.vxl"));
            if (keep.open(QIODevice::WriteOnly))
                keep.write(actual);
        }
        // Byte for byte: any change in the order, spacing, line endings or encoding of the written
        // file fails here.
        QCOMPARE(actual, expected);
    }
};

// QTEST_MAIN supplies a main with a QApplication, which the widgets need; the .moc include brings
// the meta-object code for this Q_OBJECT class, which is defined in a .cpp.
QTEST_MAIN(TestDialogsSaveLayout)
#include "TestDialogsSaveLayout.moc"
