// The key-type dialog's page of action keys: what each kind of action writes into the key's fields and
// how a key's fields come back into the controls.
#include "DialogDriver.h"
#include "KeyFields.h"
#include "WheelOverControls.h"
#include "editor/dialogs/TSelectKeyTypeForm.h"
#include "layout/TLetterLineModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vexedit;

using namespace DialogDriver;
using KeyFields::Fields;

namespace {

// Captions of the property sheets that the current action choice leaves visible, in tab order. The
// tests use them to see which sheet an action exposes.
QStringList visibleSheets(TSelectKeyTypeForm& dialog)
{
    auto* sheets = dialog.findChild<QTabWidget*>("actionPropsTabWidget");
    QStringList visible;
    for (int i = 0; i < sheets->count(); ++i)
        if (sheets->isTabVisible(i))
            visible << sheets->tabText(i);
    return visible;
}

} // namespace

class TestSelectKeyTypeActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSelectKeyTypeForm> m_dialog;

    // Looks a widget up by object name. A missing name aborts the whole run with qFatal, so a
    // renamed control fails loudly instead of crashing on null.
    template <typename T>
    T* child(const char* name)
    {
        T* c = m_dialog->findChild<T*>(name);
        if (!c)
            qFatal("no %s", name);
        return c;
    }

    // Opens the action page with the internal action of that name chosen.
    void chooseInternal(const char* name)
    {
        // The radio button is clicked before the combo is set, so the internal branch is active
        // when the selection changes. The entry is found by its caption from
        // TOXInternalActionUserInfo. A caption not in the combo gives findText -1, which selects
        // nothing.
        const TOXInternalActionUserInfo info;
        auto* combo = child<QComboBox>("internalActionsComboBox");
        QTest::mouseClick(child<QRadioButton>("internalActionRadioButton"), Qt::LeftButton);
        combo->setCurrentIndex(combo->findText(info.CaptionOf(name)));
    }

private slots:
    // Runs before every test function and every data row, so each starts with a new, visible
    // dialog on the action page. Nothing carries over between rows.
    void init()
    {
        m_dialog = std::make_unique<TSelectKeyTypeForm>();
        m_dialog->Prepare(nullptr);
        m_dialog->show();
        m_dialog->SetCurrentPage(TSelectKeyTypeForm::ActionPage);
    }

    void cleanup()
    {
        m_dialog.reset();
    }

    // The external kinds: every field per the table, the others unchanged.
    void externalWriters_data()
    {
        // kind is the programKindComboBox index. Example: "cp" writes "params" to ShiftValue and
        // "desk" to AltLValue, and keeps AltRValue and ControlValue. "cpwaitms" also puts the wait
        // "5000" into AltRValue. "shell" writes the folder to AltRValue and empties ControlValue.
        // With no kind (-1) all five are emptied.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("written"); // LetterValue, ShiftValue, AltLValue, AltRValue, ControlValue
        // "=" keeps the key's value.
        // clang-format off
        QTest::newRow("shell")        << 0  << QStringList{"shell", "verb", "params", "folder", ""};
        QTest::newRow("cp")           << 1  << QStringList{"cp", "params", "desk", "=", "="};
        QTest::newRow("cpwait")       << 2  << QStringList{"cpwait", "params", "desk", "=", "="};
        QTest::newRow("cpwaitms")     << 3  << QStringList{"cpwaitms", "params", "desk", "5000", "="};
        QTest::newRow("cpwaithide")   << 4  << QStringList{"cpwaithide", "params", "desk", "=", "="};
        QTest::newRow("cpwaitmshide") << 5  << QStringList{"cpwaitmshide", "params", "desk", "5000", "="};
        QTest::newRow("no kind")      << -1 << QStringList{"", "", "", "", ""};
        // clang-format on
    }

    // Every edit is filled whatever the kind, so the table shows which edits each kind actually
    // reads. The comparison covers all the key's fields, so a field that the table does not name
    // must keep the value fillDistinct gave it.
    void externalWriters()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, written);
        TLetterModel key;
        KeyFields::fillDistinct(key);
        Fields expected = KeyFields::of(key);
        QTest::mouseClick(child<QRadioButton>("externalActionRadioButton"), Qt::LeftButton);
        QCOMPARE(visibleSheets(*m_dialog), QStringList{"Externe Aktion (Programmausführung)"});
        QTest::keyClicks(child<QLineEdit>("externalActionLineEdit"), "/usr/bin/prog");
        child<QComboBox>("programKindComboBox")->setCurrentIndex(kind);
        QTest::keyClicks(child<QLineEdit>("parametersLineEdit"), "params");
        QTest::keyClicks(child<QLineEdit>("desktopLineEdit"), "desk");
        QTest::keyClicks(child<QLineEdit>("waitTimeLineEdit"), "5000");
        QTest::keyClicks(child<QLineEdit>("workingFolderLineEdit"), "folder");
        QTest::keyClicks(child<QLineEdit>("shellVerbLineEdit"), "verb");
        // LetterType and ActionName are written for every kind, including -1.
        QVERIFY(m_dialog->ApplyToLetter(&key));
        expected["LetterType"] = QString::number(ltAction);
        expected["ActionName"] = "/usr/bin/prog";
        // Same order as the columns in externalWriters_data.
        const char* fields[] = {"LetterValue", "ShiftValue", "AltLValue", "AltRValue", "ControlValue"};
        for (int i = 0; i < 5; ++i)
            if (written[i] != "=")
                expected[fields[i]] = written[i];
        QCOMPARE(KeyFields::of(key), expected);
    }

    // An action key's fields come back into the controls; the kind word in any letter case.
    void externalLoaders_data()
    {
        // An empty entry means the edit keeps the text it had before. "shell" reads parameters
        // from AltLValue, working folder from AltRValue and verb from ShiftValue. The "cp" kinds
        // read parameters from ShiftValue, desktop from AltLValue and, with "ms", the wait from
        // AltRValue. "launch" matches no kind, so combo index 4 and every edit stay as they were.
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("edits"); // parameters, desktop, wait, working folder, verb
        // clang-format off
        QTest::newRow("shell")          << "shell"    << 0 << QStringList{"L", "", "", "R", "S"};
        QTest::newRow("SHELL")          << "SHELL"    << 0 << QStringList{"L", "", "", "R", "S"};
        QTest::newRow("cp")             << "cp"       << 1 << QStringList{"S", "L", "", "", ""};
        QTest::newRow("CPWAIT")         << "CPWAIT"   << 2 << QStringList{"S", "L", "", "", ""};
        QTest::newRow("cpwaitms")       << "cpwaitms" << 3 << QStringList{"S", "L", "R", "", ""};
        QTest::newRow("cpwaitmshide")   << "cpwaitmshide" << 5 << QStringList{"S", "L", "R", "", ""};
        QTest::newRow("unknown word")   << "launch"   << 4 << QStringList{"p0", "d0", "w0", "f0", "v0"};
        // clang-format on
    }

    // The controls are seeded with known values, and the dialog is put on SimplePage first. This
    // shows that Prepare itself chooses the action page and the external radio button for an
    // ltAction key.
    void externalLoaders()
    {
        QFETCH(QString, word);
        QFETCH(int, kind);
        QFETCH(QStringList, edits);
        // What the controls showed before: an unknown word leaves it.
        child<QComboBox>("programKindComboBox")->setCurrentIndex(4);
        const char* names[] = {
            "parametersLineEdit", "desktopLineEdit", "waitTimeLineEdit", "workingFolderLineEdit", "shellVerbLineEdit"};
        const char* before[] = {"p0", "d0", "w0", "f0", "v0"};
        for (int i = 0; i < 5; ++i)
            child<QLineEdit>(names[i])->setText(before[i]);
        TLetterModel key;
        key.LetterType = ltAction;
        key.ActionName = "https://example.org";
        key.LetterValue = word.toStdString();
        key.ShiftValue = "S";
        key.AltLValue = "L";
        key.AltRValue = "R";
        m_dialog->SetCurrentPage(TSelectKeyTypeForm::SimplePage);
        m_dialog->Prepare(&key);
        QCOMPARE(m_dialog->CurrentPage(), int(TSelectKeyTypeForm::ActionPage));
        QVERIFY(child<QRadioButton>("externalActionRadioButton")->isChecked());
        QCOMPARE(child<QLineEdit>("externalActionLineEdit")->text(), "https://example.org");
        QCOMPARE(child<QComboBox>("programKindComboBox")->currentIndex(), kind);
        for (int i = 0; i < 5; ++i) {
            // An empty table entry expects the seeded text from before, e.g. "d0" for a "shell"
            // key's desktop edit.
            const QString expected = edits[i].isEmpty() ? QString(before[i]) : edits[i];
            QCOMPARE(child<QLineEdit>(names[i])->text(), expected);
        }
    }

    // A "cpwaitms" key keeps its wait when applied again unchanged.
    void waitTimeRoundTrip()
    {
        // AltRValue "5000" goes into the wait edit on Prepare and comes back out unchanged on
        // apply. The kind word stays "cpwaitms".
        TLetterModel key;
        key.LetterType = ltAction;
        key.ActionName = "/bin/true";
        key.LetterValue = "cpwaitms";
        key.AltRValue = "5000";
        m_dialog->Prepare(&key);
        QCOMPARE(child<QLineEdit>("waitTimeLineEdit")->text(), "5000");
        QVERIFY(m_dialog->ApplyToLetter(&key));
        QCOMPARE(key.AltRValue, "5000");
        QCOMPARE(key.LetterValue, "cpwaitms");
    }

    // ShiftValue gets the four bounds joined by ';' only when sizes is set. AltLValue gets the
    // caption only when both smallest and useCaption are set: "small, sizes" has useCaption but
    // still expects "". LetterValue is "small" or "smallest".
    void smallWindowWriter_data()
    {
        QTest::addColumn<bool>("smallest");
        QTest::addColumn<bool>("sizes");
        QTest::addColumn<bool>("useCaption");
        QTest::addColumn<QString>("letterValue");
        QTest::addColumn<QString>("shiftValue");
        QTest::addColumn<QString>("altLValue");
        // clang-format off
        QTest::newRow("small")                   << false << false << false << "small"    << ""              << "";
        QTest::newRow("small, sizes")            << false << true  << true  << "small"    << "10;20;300;40"  << "";
        QTest::newRow("smallest, caption")       << true  << false << true  << "smallest" << ""              << "Tastatur";
        QTest::newRow("smallest, both")          << true  << true  << true  << "smallest" << "10;20;300;40"  << "Tastatur";
        QTest::newRow("smallest, no caption")    << true  << true  << false << "smallest" << "10;20;300;40"  << "";
        // clang-format on
    }

    // The caption edit always holds "Tastatur", so whether it appears depends only on the
    // checkboxes.
    void smallWindowWriter()
    {
        QFETCH(bool, smallest);
        QFETCH(bool, sizes);
        QFETCH(bool, useCaption);
        QFETCH(QString, letterValue);
        QFETCH(QString, shiftValue);
        QFETCH(QString, altLValue);
        chooseInternal(InternalAction::ChangeToSmallMode);
        QCOMPARE(visibleSheets(*m_dialog), QStringList{"zur Kleindarstellung wechseln"});
        child<QCheckBox>("smallestCheckBox")->setChecked(smallest);
        child<QCheckBox>("changeSizesCheckBox")->setChecked(sizes);
        child<QCheckBox>("useCaptionCheckBox")->setChecked(useCaption);
        child<QLineEdit>("smallCaptionLineEdit")->setText("Tastatur");
        // Joined in left, top, width, height order: 10, 20, 300, 40 becomes "10;20;300;40".
        const int bounds[] = {10, 20, 300, 40};
        const char* spins[] = {"leftSpinBox", "topSpinBox", "widthSpinBox", "heightSpinBox"};
        for (int i = 0; i < 4; ++i)
            child<QSpinBox>(spins[i])->setValue(bounds[i]);
        TLetterModel key;
        KeyFields::fillDistinct(key);
        Fields expected = KeyFields::of(key);
        QVERIFY(m_dialog->ApplyToLetter(&key));
        expected["LetterType"] = QString::number(ltInternalAction);
        // The action is written by its lower-case internal name, not its caption.
        expected["ActionName"] = "changetosmallmodeaction";
        expected["LetterValue"] = letterValue;
        expected["ShiftValue"] = shiftValue;
        expected["AltLValue"] = altLValue;
        QCOMPARE(KeyFields::of(key), expected);
    }

    // Mixed case in the word is accepted: "Small" loads as not-smallest, "SMALLEST" as smallest.
    // The bounds, the sizes box and the caption load only when ShiftValue holds exactly four
    // numbers. "1;2;3" resets every spin box to 0 and leaves the caption empty although AltLValue
    // is "K". An unknown word like "tiny" also ignores valid bounds. The caption box is ticked
    // only when AltLValue is non-empty.
    void smallWindowLoader_data()
    {
        QTest::addColumn<QString>("letterValue");
        QTest::addColumn<QString>("shiftValue");
        QTest::addColumn<QString>("altLValue");
        QTest::addColumn<bool>("smallest");
        QTest::addColumn<QList<int>>("bounds");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("sizes");
        QTest::addColumn<bool>("useCaption");
        // clang-format off
        QTest::newRow("valid with caption") << "smallest" << "10;20;300;40" << "K" << true  << QList<int>{10, 20, 300, 40} << "K" << true  << true;
        QTest::newRow("valid, no caption")  << "Small"    << "1;2;3;4"      << ""  << false << QList<int>{1, 2, 3, 4}      << ""  << true  << false;
        QTest::newRow("three numbers")      << "smallest" << "1;2;3"        << "K" << true  << QList<int>{0, 0, 0, 0}      << ""  << false << false;
        QTest::newRow("other word")         << "tiny"     << "1;2;3;4"      << "K" << false << QList<int>{0, 0, 0, 0}      << ""  << false << false;
        QTest::newRow("SMALLEST in capitals") << "SMALLEST" << ""           << ""  << true  << QList<int>{0, 0, 0, 0}      << ""  << false << false;
        // clang-format on
    }

    void smallWindowLoader()
    {
        QFETCH(QString, letterValue);
        QFETCH(QString, shiftValue);
        QFETCH(QString, altLValue);
        QFETCH(bool, smallest);
        QFETCH(QList<int>, bounds);
        QFETCH(QString, caption);
        QFETCH(bool, sizes);
        QFETCH(bool, useCaption);
        TLetterModel key;
        key.LetterType = ltInternalAction;
        key.ActionName = InternalAction::ChangeToSmallMode;
        key.LetterValue = letterValue.toStdString();
        key.ShiftValue = shiftValue.toStdString();
        key.AltLValue = altLValue.toStdString();
        // Preset to 99, so the rows that expect 0 show that Prepare resets the spin box rather
        // than leaving it alone.
        child<QSpinBox>("leftSpinBox")->setValue(99);
        m_dialog->Prepare(&key);
        QVERIFY(child<QRadioButton>("internalActionRadioButton")->isChecked());
        QCOMPARE(child<QComboBox>("internalActionsComboBox")->currentText(),
                 TOXInternalActionUserInfo().CaptionOf(InternalAction::ChangeToSmallMode));
        QCOMPARE(child<QCheckBox>("smallestCheckBox")->isChecked(), smallest);
        const char* spins[] = {"leftSpinBox", "topSpinBox", "widthSpinBox", "heightSpinBox"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(child<QSpinBox>(spins[i])->value(), bounds[i]);
        QCOMPARE(child<QLineEdit>("smallCaptionLineEdit")->text(), caption);
        QCOMPARE(child<QCheckBox>("changeSizesCheckBox")->isChecked(), sizes);
        QCOMPARE(child<QCheckBox>("useCaptionCheckBox")->isChecked(), useCaption);
    }

    // Example rows: "style 3" writes LetterValue "3" and "style 0" writes "0", both with
    // ShiftValue "sval". "builtin" copies the file's text into LetterValue. Its mixed line endings
    // become "\r\n", and the missing final break is added. A missing file gives an empty
    // LetterValue. An empty edit expects "val".
    void changeLayout_data()
    {
        QTest::addColumn<QString>("choice"); // style N, file, builtin, builtin-missing, builtin-empty, self
        QTest::addColumn<QString>("letterValue");
        QTest::addColumn<QString>("shiftValue");
        // clang-format off
        QTest::newRow("third built-in")       << "style 3"         << "3"                     << "sval";
        QTest::newRow("no built-in selected") << "style 0"         << "0"                     << "sval";
        QTest::newRow("file")                 << "file"            << "/tmp/x.vxl"            << "file";
        QTest::newRow("built-in from file")   << "builtin"         << "line1\r\nline2\r\nlast\r\n" << "builtin";
        QTest::newRow("built-in, no file")    << "builtin-missing" << ""                      << "builtin";
        QTest::newRow("built-in, edit empty") << "builtin-empty"   << "val"                   << "builtin";
        QTest::newRow("self")                 << "self"            << ""                      << "self";
        // clang-format on
    }

    // Each way of changing the layout writes its fields and, shown again, comes back the same.
    void changeLayout()
    {
        QFETCH(QString, choice);
        QFETCH(QString, letterValue);
        QFETCH(QString, shiftValue);
        QTemporaryDir dir;
        QFile layout(dir.filePath("layout.vxl"));
        QVERIFY(layout.open(QIODevice::WriteOnly));
        layout.write("line1\nline2\r\nlast");
        layout.close();

        chooseInternal(InternalAction::ChangeLayout);
        QCOMPARE(visibleSheets(*m_dialog), QStringList{"Layout ändern"});
        auto* styles = child<QListWidget>("internalLayoutsListWidget");
        if (choice.startsWith("style")) {
            QTest::mouseClick(child<QRadioButton>("internalLayoutRadioButton"), Qt::LeftButton);
            // mid(6) skips "style ", so "style 3" gives n = 3 and clicks row 2. n = 0 clears the
            // selection instead.
            const int n = choice.mid(6).toInt();
            if (n > 0)
                QTest::mouseClick(
                    styles->viewport(), Qt::LeftButton, {}, styles->visualItemRect(styles->item(n - 1)).center());
            else
                styles->setCurrentRow(-1);
        } else if (choice == "file") {
            QTest::mouseClick(child<QRadioButton>("fileLayoutRadioButton"), Qt::LeftButton);
            child<QLineEdit>("fileLayoutLineEdit")->setText("/tmp/x.vxl");
        } else if (choice.startsWith("builtin")) {
            QTest::mouseClick(child<QRadioButton>("builtinLayoutRadioButton"), Qt::LeftButton);
            child<QLineEdit>("builtinLayoutLineEdit")
                ->setText(choice == "builtin"           ? layout.fileName()
                          : choice == "builtin-missing" ? dir.filePath("gone.vxl")
                                                        : "");
        } else {
            QTest::mouseClick(child<QRadioButton>("selfLayoutRadioButton"), Qt::LeftButton);
        }
        TLetterModel key;
        KeyFields::fillDistinct(key);
        Fields expected = KeyFields::of(key);
        QVERIFY(m_dialog->ApplyToLetter(&key));
        expected["LetterType"] = QString::number(ltInternalAction);
        expected["ActionName"] = "changelayoutaction";
        expected["LetterValue"] = letterValue;
        expected["ShiftValue"] = shiftValue;
        QCOMPARE(KeyFields::of(key), expected);

        // Shown again.
        styles->setCurrentRow(-1);
        m_dialog->Prepare(&key);
        if (choice == "style 3")
            QCOMPARE(styles->currentRow(), 2);
        if (choice == "file")
            QCOMPARE(child<QLineEdit>("fileLayoutLineEdit")->text(), "/tmp/x.vxl");
        if (choice.startsWith("builtin")) {
            QVERIFY(child<QRadioButton>("builtinLayoutRadioButton")->isChecked());
            // A built-in layout comes back with an empty path edit, since the key stores the
            // file's contents, not its name.
            QCOMPARE(child<QLineEdit>("builtinLayoutLineEdit")->text(), "");
        }
        if (choice == "self")
            QVERIFY(child<QRadioButton>("selfLayoutRadioButton")->isChecked());
    }

    // A built-in layout file that cannot be read leaves the key as it was and says why.
    void unreadableBuiltinLayout()
    {
        QTemporaryDir dir;
        chooseInternal(InternalAction::ChangeLayout);
        QTest::mouseClick(child<QRadioButton>("builtinLayoutRadioButton"), Qt::LeftButton);
        child<QLineEdit>("builtinLayoutLineEdit")->setText(dir.path()); // a folder: there, but no file
        TLetterModel key;
        KeyFields::fillDistinct(key);
        const Fields before = KeyFields::of(key);
        QString message;
        answerNextMessageBox(m_dialog.get(), QMessageBox::Ok, &message);
        QVERIFY(!m_dialog->ApplyToLetter(&key));
        QCOMPARE(KeyFields::of(key), before);
        QVERIFY2(message.contains(dir.path()), qPrintable(message));
    }

    // A named pipe would hold the editor for good; a file longer than any layout, or one that makes
    // the key's layout longer than any reader takes, would give a layout that no program opens. Each
    // is refused with the reason, and the key stays as it was.
    void builtinLayoutRefused_data()
    {
        // Each row expects its own German reason alongside the path in the message.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "pipe"
                                    << "eine benannte Pipe";
        QTest::newRow("longer than any layout") << "sparse"
                                                << "ist mit 200 MB zu groß (höchstens 64 MB)";
        QTest::newRow("layout too large with it") << "text"
                                                  << "eine Layoutdatei darf höchstens 64 MB haben";
    }

    // Three ways to be refused. A FIFO would block on reading. A sparse 200 MiB file, made by
    // resize without writing data, is over the 64 MB limit by itself. A 20 MiB text file is under
    // it, but with the 50 MiB caption below the layout would need about 70 MB, which is over 64.
    void builtinLayoutRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("chosen.vxl");
        QFile f(path);
        if (file == "pipe") {
            // mkfifo is POSIX, so this row needs a POSIX system.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (file == "sparse") {
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(200) << 20));
        } else {
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(QByteArray(20 << 20, 'x')) == (20 << 20));
        }
        f.close();
        // The key stands in a layout that another key's caption of 50 MB nearly fills.
        TLetterLineModel lines;
        const int row = lines.AddLine();
        auto filler = std::make_unique<TLetterModel>();
        // A filler key with a caption of 50 × 2^20 = 52,428,800 'W' characters, in the same row as
        // the tested key.
        filler->Caption = AnsiString(std::size_t(50) << 20, 'W');
        lines.AddLetter(row, std::move(filler));
        lines.AddLetter(row, std::make_unique<TLetterModel>());
        TLetterModel& key = *lines.GetLetter(row, 1);
        // Linking the key to its lines lets the dialog measure the whole layout, not just this
        // key.
        key.Lines = &lines;
        KeyFields::fillDistinct(key);
        const Fields before = KeyFields::of(key);
        chooseInternal(InternalAction::ChangeLayout);
        QTest::mouseClick(child<QRadioButton>("builtinLayoutRadioButton"), Qt::LeftButton);
        child<QLineEdit>("builtinLayoutLineEdit")->setText(path);
        QString message;
        answerNextMessageBox(m_dialog.get(), QMessageBox::Ok, &message);
        QVERIFY(!m_dialog->ApplyToLetter(&key));
        QCOMPARE(KeyFields::of(key), before);
        QVERIFY2(message.contains(path) && message.contains(reason), qPrintable(message));
    }

    // The word is matched case-insensitively when loading: "SWAP" ticks the box. Only an
    // ltToggleAction key ticks the toggle box.
    void swapMouseButtons_data()
    {
        QTest::addColumn<QString>("letterValue");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("swapShown");
        QTest::addColumn<bool>("toggleShown");
        QTest::newRow("swap") << "swap" << int(ltInternalAction) << true << false;
        QTest::newRow("SWAP in capitals") << "SWAP" << int(ltInternalAction) << true << false;
        QTest::newRow("normal buttons") << "" << int(ltInternalAction) << false << false;
        QTest::newRow("as toggle") << "swap" << int(ltToggleAction) << true << true;
    }

    // The first apply writes the word back in lower case, or "" when unticked, and keeps the type.
    // The second apply, after the toggle box is flipped, switches LetterType between
    // ltInternalAction and ltToggleAction.
    void swapMouseButtons()
    {
        QFETCH(QString, letterValue);
        QFETCH(int, type);
        QFETCH(bool, swapShown);
        QFETCH(bool, toggleShown);
        TLetterModel key;
        key.LetterType = static_cast<TLetterType>(type);
        key.ActionName = InternalAction::SwapMouseButtons;
        key.LetterValue = letterValue.toStdString();
        m_dialog->Prepare(&key);
        QCOMPARE(visibleSheets(*m_dialog), QStringList{"Maustasten tauschen"});
        QCOMPARE(child<QCheckBox>("swapCheckBox")->isChecked(), swapShown);
        QCOMPARE(child<QCheckBox>("swapToggleCheckBox")->isChecked(), toggleShown);
        QVERIFY(m_dialog->ApplyToLetter(&key));
        QCOMPARE(key.LetterValue, swapShown ? "swap" : "");
        QCOMPARE(int(key.LetterType), toggleShown ? int(ltToggleAction) : int(ltInternalAction));
        child<QCheckBox>("swapToggleCheckBox")->setChecked(!toggleShown);
        QVERIFY(m_dialog->ApplyToLetter(&key));
        QCOMPARE(int(key.LetterType), toggleShown ? int(ltInternalAction) : int(ltToggleAction));
    }

    // An action without parameters writes its name; a name not in the table selects nothing and then
    // only the type is written.
    void otherInternalActions()
    {
        TLetterModel key;
        KeyFields::fillDistinct(key);
        key.LetterType = ltInternalAction;
        key.ActionName = "nosuchaction";
        Fields expected = KeyFields::of(key);
        m_dialog->Prepare(&key);
        QCOMPARE(child<QComboBox>("internalActionsComboBox")->currentIndex(), -1);
        QCOMPARE(visibleSheets(*m_dialog), QStringList());
        QVERIFY(m_dialog->ApplyToLetter(&key));
        QCOMPARE(KeyFields::of(key), expected);

        chooseInternal(InternalAction::CloseKeyboard);
        QCOMPARE(visibleSheets(*m_dialog), QStringList());
        QVERIFY(m_dialog->ApplyToLetter(&key));
        expected["ActionName"] = "closekeyboardaction";
        QCOMPARE(KeyFields::of(key), expected);
    }

    // The combo lists 15 actions in the same order as TOXInternalActionUserInfo's captions. The
    // style list has 8 entries.
    void listsFilled()
    {
        auto* actions = child<QComboBox>("internalActionsComboBox");
        QCOMPARE(actions->count(), 15);
        const TOXInternalActionUserInfo info;
        for (int i = 0; i < 15; ++i)
            QCOMPARE(actions->itemText(i), info.CaptionAt(i));
        auto* styles = child<QListWidget>("internalLayoutsListWidget");
        QCOMPARE(styles->count(), 8);
        QCOMPARE(styles->item(1)->text(), "einfache Schreibmaschiene");
        QCOMPARE(styles->item(7)->text(), QString::fromUtf8("Standard: französisch"));
    }

    // Each example button fills the external action edit with text starting with its prefix.
    void exampleButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("web") << "webButton"
                             << "https://";
        QTest::newRow("mail") << "mailButton"
                              << "mailto:";
        QTest::newRow("exe") << "exeButton"
                             << "/";
    }

    // Starts on the internal branch to show that an example button itself switches to the external
    // radio and its sheet.
    void exampleButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, prefix);
        // The 8 px allow for the edit's frame and margins. The exe example is a path that differs
        // between systems, so its width is not checked. The clear button must empty the edit.
        QTest::mouseClick(child<QRadioButton>("internalActionRadioButton"), Qt::LeftButton);
        QTest::mouseClick(m_dialog->findChild<QPushButton*>(button), Qt::LeftButton);
        QVERIFY(child<QRadioButton>("externalActionRadioButton")->isChecked());
        QLineEdit* edit = child<QLineEdit>("externalActionLineEdit");
        QVERIFY(edit->text().startsWith(prefix));
        // The example fits into the field whole (its frame and margins aside).
        if (!button.startsWith(QLatin1String("exe")))
            QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) + 8 <= edit->width(),
                     qPrintable(QStringLiteral("%1 px for %2").arg(edit->width()).arg(edit->text())));
        QCOMPARE(visibleSheets(*m_dialog), QStringList{"Externe Aktion (Programmausführung)"});
        QTest::mouseClick(child<QPushButton>("clearExternalButton"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>("externalActionLineEdit")->text(), "");
    }

    // "exe" offers a program that is installed here, also on a system without any of the usual text
    // editors; never one that merely lies in the current folder, whatever PATH's "." says.
    void exeOffersAnInstalledProgram_data()
    {
        QTest::addColumn<bool>("emptyPath");
        QTest::addColumn<bool>("editorInCurrentFolder");
        QTest::newRow("this system's programs") << false << false;
        QTest::newRow("nothing on PATH") << true << false;
        QTest::newRow("only the current folder on PATH") << true << true;
    }

    // The offered program must be an absolute, existing, executable file outside the current
    // folder. In the last row a "mousepad" script lies in the current folder with PATH set to ".",
    // and it still must not be chosen.
    void exeOffersAnInstalledProgram()
    {
        QFETCH(bool, emptyPath);
        QFETCH(bool, editorInCurrentFolder);
        QTemporaryDir empty;
        QTemporaryDir current;
        if (editorInCurrentFolder) {
            QFile editor(current.filePath(QStringLiteral("mousepad")));
            QVERIFY(editor.open(QIODevice::WriteOnly));
            // 10 is the byte length of "#!/bin/sh\n".
            QCOMPARE(editor.write("#!/bin/sh\n"), qint64(10));
            editor.close();
            QVERIFY(editor.setPermissions(editor.permissions() | QFileDevice::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        const QString savedCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(current.path()));
        if (emptyPath)
            qputenv("PATH", editorInCurrentFolder ? QByteArray(".") : QFile::encodeName(empty.path()));
        QTest::mouseClick(m_dialog->findChild<QPushButton*>("exeButton"), Qt::LeftButton);
        // PATH and the current folder are restored straight after the click, before any check that
        // could end the test early.
        qputenv("PATH", path);
        QDir::setCurrent(savedCurrent);
        const QFileInfo program(child<QLineEdit>("externalActionLineEdit")->text());
        QVERIFY2(program.isAbsolute() && program.isFile() && program.isExecutable(), qPrintable(program.filePath()));
        QVERIFY2(!program.absoluteFilePath().startsWith(current.path() + QLatin1Char('/')),
                 qPrintable(program.filePath()));
    }

    // Each page and sheet shows its texts whole at the dialog's size.
    void textsAreShownWhole()
    {
        auto* sheets = child<QTabWidget>("actionPropsTabWidget");
        for (int sheet = 0; sheet < sheets->count(); ++sheet) {
            sheets->setTabVisible(sheet, true);
            sheets->setCurrentIndex(sheet);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCOMPARE(clippedTexts(m_dialog.get()), QStringList());
        }
    }

    // Text a layout cannot hold is refused in the fields the chosen action writes, and only there.
    void refusesCharactersOutsideWindows1252()
    {
        // Hidden first, since init already showed the dialog and Execute shows it again for the
        // callback. An "Ω" in the small-window caption lies on a sheet that the external action
        // does not write, so it must not cause a refusal.
        m_dialog->hide();
        TLetterModel key;
        key.Caption = "q";
        QString message;
        bool stayedOpen = false;
        whenShown(m_dialog.get(), [&] {
            m_dialog->SetCurrentPage(TSelectKeyTypeForm::ActionPage);
            child<QLineEdit>("smallCaptionLineEdit")->setText(QString::fromUtf8("Ω"));
            QTest::mouseClick(child<QRadioButton>("externalActionRadioButton"), Qt::LeftButton);
            child<QLineEdit>("externalActionLineEdit")->setText(QString::fromUtf8("/home/zoë/日本.txt"));
            answerNextMessageBox(m_dialog.get(), QMessageBox::Ok, &message);
            click(child<TKwSpeedButton>("applyButton"));
            // The first apply, with "日本" in the path, is refused: the message box is answered and
            // the dialog stays visible. The second path has only "ë" and is accepted.
            stayedOpen = m_dialog->isVisible();
            child<QLineEdit>("externalActionLineEdit")->setText(QString::fromUtf8("/home/zoë/a.txt"));
            click(child<TKwSpeedButton>("applyButton")); // the caption of another sheet does not matter
        });
        QVERIFY(m_dialog->Execute(&key));
        QVERIFY(stayedOpen);
        QVERIFY2(message.contains(QString::fromUtf8("日本")), qPrintable(message));
        // "ë" is stored in ActionName as the single byte 0xEB.
        QCOMPARE(key.ActionName, "/home/zo\xEB/a.txt");
    }

    // A "cpwait" action key made through the dialog as the editor opens it.
    void executeCpwaitKey()
    {
        // Goes through Execute as the editor does, reaching the action page by clicking tab 1 of
        // the main tab bar like a user.
        TLetterModel key;
        key.Caption = "q";
        whenShown(m_dialog.get(), [&] {
            QTabBar* bar = child<QTabWidget>("mainTabWidget")->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
            QTest::mouseClick(child<QRadioButton>("externalActionRadioButton"), Qt::LeftButton);
            QTest::keyClicks(child<QLineEdit>("externalActionLineEdit"), "/usr/bin/xterm");
            child<QComboBox>("programKindComboBox")->setCurrentIndex(2);
            child<QLineEdit>("parametersLineEdit")->setText("-e top");
            // With the desktop cleared, AltLValue is written as "". The parameters "-e top" go to
            // ShiftValue, as the cpwait kind (index 2) places them.
            child<QLineEdit>("desktopLineEdit")->clear();
            click(child<TKwSpeedButton>("applyButton"));
        });
        m_dialog->hide();
        QVERIFY(m_dialog->Execute(&key));
        QCOMPARE(key.LetterType, ltAction);
        QCOMPARE(key.ActionName, "/usr/bin/xterm");
        QCOMPARE(key.LetterValue, "cpwait");
        QCOMPARE(key.ShiftValue, "-e top");
        QCOMPARE(key.AltLValue, "");
    }

    // A wheel turned over a list or a number of the dialog changes it only once it has the focus: one
    // notch over "Art der Programmausführung" must not change how a program is run.
    void wheelNeedsFocus()
    {
        // Waits for the window to be active so that focus can move inside it. The number of
        // checked widgets must equal the number of spin and combo boxes, so every one of them was
        // tried.
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        const QStringList checked = wheel::checkWheelNeedsFocus(m_dialog.get(), [] {
            return QString();
        });
        QCOMPARE(checked.size(), wheel::spinAndComboBoxes(m_dialog.get()).size());
        QVERIFY(checked.contains(QStringLiteral("programKindComboBox")));
    }
};

// Supplies main() for this test class; the .moc include is needed because the class is declared in
// this .cpp.
QTEST_MAIN(TestSelectKeyTypeActions)
#include "TestSelectKeyTypeActions.moc"
