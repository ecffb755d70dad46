// The Unicode key dialog: the notation shown decoded, rows edited and committed as valid notation,
// paste, the copy buttons, and what reaches the key.
#include "DialogDriver.h"
#include "FileBytes.h"
#include "editor/dialogs/TSelectUniCodeKeyForm.h"
#include "layout/TLetterModel.h"
#include "layout/TUnicodeLabel.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vexedit;

using namespace DialogDriver;

namespace {

// Label colour expected when a string is valid notation and is shown decoded; showsDecoded
// compares each label's Color() against it.
constexpr TColor valid = 0xF0CAA6;
// Label colour expected when a string is not valid notation and is shown as typed.
constexpr TColor invalid = 0x0000FF;

// Builds a key of type ltUniCodeKey whose ten caption and value strings all hold the same text, so
// one expected result applies to every label; tests then overwrite single strings where they need
// a difference, as copyButton and applyConvertsInvalid do.
std::unique_ptr<TLetterModel> unicodeKey(const AnsiString& text)
{
    auto key = std::make_unique<TLetterModel>();
    key->LetterType = ltUniCodeKey;
    for (AnsiString* s : {&key->Caption,
                          &key->LetterValue,
                          &key->ShiftCaption,
                          &key->ShiftValue,
                          &key->ControlCaption,
                          &key->ControlValue,
                          &key->AltLCaption,
                          &key->AltLValue,
                          &key->AltRCaption,
                          &key->AltRValue})
        *s = text;
    return key;
}

// Object names of the ten labels, in the same order as the strings set in unicodeKey; showsDecoded
// walks all of them.
const char* const labelNames[] = {"StandardCaptionLabel",
                                  "StandardValueLabel",
                                  "ShiftCaptionLabel",
                                  "ShiftValueLabel",
                                  "CtrlCaptionLabel",
                                  "CtrlValueLabel",
                                  "AltCaptionLabel",
                                  "AltValueLabel",
                                  "AltGrCaptionLabel",
                                  "AltGrValueLabel"};

// A stand-in for a character map program: it leaves a file named after itself in marks.
void writeCharacterMap(const QString& path, const QString& marks)
{
    // Its PATH is the test's: only the shell's own commands are at hand.
    QVERIFY(writeBytes(
        path, QStringLiteral("#!/bin/sh\n: > '%1/%2'\n").arg(marks, QFileInfo(path).fileName()).toLocal8Bit()));
    // The script only runs as a program if it is executable, so the owner-execute bit is added to
    // whatever permissions the file was written with.
    QFile file(path);
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

// PATH and the current folder for one test, put back afterwards.
struct ProgramSearch
{
    // Saves PATH and the current folder before replacing them. Tests hold it as a local, so the
    // destructor puts both back even when a failing QVERIFY returns early from the test.
    ProgramSearch(const QByteArray& path, const QString& currentFolder)
        : m_path(qgetenv("PATH"))
        , m_currentFolder(QDir::currentPath())
    {
        // PATH is taken as raw bytes, which is why callers pass QFile::encodeName of a folder or a
        // literal such as "bin".
        qputenv("PATH", path);
        QDir::setCurrent(currentFolder);
    }
    // Restores in the same two steps, so later tests in the run see the environment they started
    // with.
    ~ProgramSearch()
    {
        qputenv("PATH", m_path);
        QDir::setCurrent(m_currentFolder);
    }
    QByteArray m_path;
    QString m_currentFolder;
};

// Finds the button by its shown text, not by an object name; returns nullptr when no push button
// carries that text.
QPushButton* characterMapButton(const TSelectUniCodeKeyForm& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("Zeichentabelle starten"))
            return button;
    }
    return nullptr;
}

} // namespace

// Each slot builds its own TSelectUniCodeKeyForm and reaches its widgets by object name, so a
// renamed widget makes the lookup return nullptr.
class TestSelectUniCodeKeyForm : public QObject
{
    Q_OBJECT

private slots:
    // "Zeichentabelle starten" starts the first character map installed, found as every program the
    // editor or the keyboard starts: in the absolute folders of PATH.
    void characterMapStartsTheFirstInstalled()
    {
        // The folder and everything the scripts create in it are deleted when dir goes out of
        // scope.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bin")));
        // Each script leaves an empty file named after itself in dir.path(), so the mark shows
        // which program ran.
        writeCharacterMap(dir.filePath(QStringLiteral("bin/kcharselect")), dir.path());
        // Both candidates sit in the same PATH folder; the test expects only kcharselect to run,
        // so the dialog tries kcharselect before charmap and stops at the first one found.
        writeCharacterMap(dir.filePath(QStringLiteral("bin/charmap")), dir.path());
        // PATH becomes the single absolute bin folder, and the current folder becomes dir.
        const ProgramSearch search(QFile::encodeName(dir.filePath(QStringLiteral("bin"))), dir.path());
        TSelectUniCodeKeyForm dialog;
        QString message;
        // Set up before the click, so a message box that opens is answered with Ok and its text
        // lands in message instead of blocking the test.
        answerNextMessageBox(&dialog, QMessageBox::Ok, &message);
        characterMapButton(dialog)->click();
        // The program starts asynchronously, so QTRY_VERIFY polls until the mark file appears or
        // the time limit runs out.
        QTRY_VERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("kcharselect"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("charmap"))));
        // No message box is shown when a character map is found.
        QCOMPARE(message, QString());
    }

    // A program in a relative folder of PATH (here "bin" of the current folder) is never started: the
    // user is told that there is no character map.
    void characterMapNeverFromTheCurrentFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bin")));
        writeCharacterMap(dir.filePath(QStringLiteral("bin/gucharmap")), dir.path());
        // "bin" is relative, so it would resolve to dir/bin, which holds gucharmap; the dialog
        // must skip this folder anyway.
        const ProgramSearch search("bin", dir.path());
        TSelectUniCodeKeyForm dialog;
        QString message;
        answerNextMessageBox(&dialog, QMessageBox::Ok, &message);
        characterMapButton(dialog)->click();
        // The dialog reports the failure with this exact text.
        QCOMPARE(message, QStringLiteral("Die Zeichentabelle ist auf diesem System nicht installiert."));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gucharmap"))));
    }

    // Each string is shown decoded in the valid colour, or raw in the invalid one; nothing crashes.
    void showsDecoded_data()
    {
        QTest::addColumn<QString>("notation");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("isValid");
        // clang-format off
        QTest::newRow("euro")                 << "$20AC"        << QString::fromUtf8("€")   << true;
        // Tokens without "$" are decimal code units separated by ";": 65 gives "A" and 66 gives
        // "B".
        QTest::newRow("decimal")              << "65;66"        << "AB"                     << true;
        // Two UTF-16 units, one high and one low surrogate, join into a single character.
        QTest::newRow("surrogate pair")       << "$D83D;$DE00"  << QString::fromUtf8("😀") << true;
        // An empty string counts as valid and shows nothing.
        QTest::newRow("empty")                << ""             << ""                       << true;
        // Text that is not notation is shown unchanged, in the invalid colour.
        QTest::newRow("plain letter")         << "a"            << "a"                      << false;
        // One token above $FFFF is refused; characters above that range take a surrogate pair, as
        // in the row above.
        QTest::newRow("out of range")         << "$1FFFF"       << "$1FFFF"                 << false;
        // A trailing "$" with no digits makes the whole string invalid, so even the valid $20AC in
        // front of it is shown raw.
        QTest::newRow("half a token")         << "$20AC;$"      << "$20AC;$"                << false;
        // clang-format on
    }

    void showsDecoded()
    {
        QFETCH(QString, notation);
        QFETCH(QString, shown);
        QFETCH(bool, isValid);
        TSelectUniCodeKeyForm dialog;
        // The same notation goes into all ten strings, so every label must show the same caption
        // and colour.
        auto key = unicodeKey(notation.toStdString());
        dialog.LoadFromLetter(*key);
        for (const char* name : labelNames) {
            auto* label = dialog.findChild<TUnicodeLabel*>(name);
            // Names the label in the failure message when a label with that object name is not
            // found.
            QVERIFY2(label, name);
            QCOMPARE(label->Caption(), shown);
            QCOMPARE(label->Color(), isValid ? valid : invalid);
        }
    }

    // A row is edited by clicking its label; Enter stores only valid notation, in every row.
    void commitRow_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("value");
        QTest::addColumn<QString>("stored");
        // clang-format off
        QTest::newRow("standard caption a")     << "StandardCaptionLabel" << "a"   << 1 << false << "$0061";
        // Input that is already valid decimal notation is stored as typed, not rewritten in hex.
        QTest::newRow("standard caption 65")    << "StandardCaptionLabel" << "65"  << 1 << false << "65";
        QTest::newRow("shift caption a")        << "ShiftCaptionLabel"    << "a"   << 2 << false << "$0061";
        // "ä" is U+00E4, stored as "$00E4".
        QTest::newRow("alt value umlaut")       << "AltValueLabel"        << QString::fromUtf8("ä") << 4 << true << "$00E4";
        // A character outside the 16-bit range is stored as its two surrogate units.
        QTest::newRow("altgr value emoji")      << "AltGrValueLabel"      << QString::fromUtf8("😀") << 5 << true << "$D83D;$DE00";
        QTest::newRow("ctrl caption notation")  << "CtrlCaptionLabel"     << "$20AC" << 3 << false << "$20AC";
        // Emptying the edit stores an empty string, which is valid notation.
        QTest::newRow("ctrl caption emptied")   << "CtrlCaptionLabel"     << ""    << 3 << false << "";
        // clang-format on
    }

    void commitRow()
    {
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QFETCH(int, row);
        QFETCH(bool, value);
        QFETCH(QString, stored);
        TSelectUniCodeKeyForm dialog;
        // Every string starts as "$0041", so the edit's initial text and the untouched half of the
        // row can both be checked.
        auto key = unicodeKey("$0041");
        dialog.LoadFromLetter(*key);
        // The dialog is shown so that the mouse click reaches the label and the edits' isVisible()
        // has meaning.
        dialog.show();
        QTest::mouseClick(dialog.findChild<TUnicodeLabel*>(label), Qt::LeftButton);
        // The row numbers in the data match TSelectUniCodeKeyForm::Row; 0 is the value while no
        // row is being edited.
        QCOMPARE(int(dialog.EditedRow()), row);
        auto* edit = dialog.findChild<QLineEdit*>(value ? "valueLineEdit" : "captionLineEdit");
        QVERIFY(edit->isVisible());
        // The edit offers the raw notation, not the decoded "A".
        QCOMPARE(edit->text(), "$0041");
        edit->setText(typed);
        QTest::keyClick(edit, Qt::Key_Return);
        // Return commits the row and does not close the dialog.
        QVERIFY(dialog.isVisible());
        QVERIFY(!edit->isVisible());
        QCOMPARE(int(dialog.EditedRow()), 0);
        // The data column holds the row as int; RowString takes the enum.
        const auto r = static_cast<TSelectUniCodeKeyForm::Row>(row);
        QCOMPARE(QString::fromStdString(dialog.RowString(r, value)), stored);
        // Only the clicked side of the row changes; its caption or value partner keeps "$0041".
        QCOMPARE(QString::fromStdString(dialog.RowString(r, !value)), "$0041");
    }

    // A string longer than an edit holds is shown cut and its row is not opened for editing: the row
    // would be stored cut. "Übernehmen" keeps it whole.
    void longStringsAreShownCutAndKept()
    {
        TSelectUniCodeKeyForm dialog;
        auto key = unicodeKey("$0041");
        AnsiString caption;
        // Builds 10000 "$0042" tokens: 5 characters plus 9999 times ";$0042" at 6 each, 59999
        // characters in all.
        for (int i = 0; i < 10000; ++i)
            caption += i ? ";$0042" : "$0042";
        key->Caption = caption;
        bool opened = true;
        QString shown;
        // The lambda runs while Execute has the dialog up, and its results are copied into locals
        // for checking after Execute returns.
        whenShown(&dialog, [&] {
            auto* label = dialog.findChild<TUnicodeLabel*>("StandardValueLabel");
            QTest::mouseClick(label, Qt::LeftButton);
            opened = dialog.EditedRow() != TSelectUniCodeKeyForm::NoRow;
            shown = dialog.findChild<TUnicodeLabel*>("StandardCaptionLabel")->Caption();
            // Apply closes the dialog, so Execute returns true below.
            click(dialog.findChild<TKwSpeedButton*>("applyButton"));
        });
        QVERIFY(dialog.Execute(key.get()));
        QVERIFY(!opened);
        // Decoded whole, the string would be 10000 "B"s; the label shows at most 1000 characters.
        QVERIFY(shown.size() <= 1000);
        QVERIFY(shown.startsWith(QStringLiteral("BBBB")));
        // Apply writes the string back whole, not the cut text the label shows.
        QCOMPARE(key->Caption, caption);
        // LetterValue was never edited, so it keeps its loaded value.
        QCOMPARE(key->LetterValue, "$0041");
    }

    // Escape in an edit drops the edit and leaves the dialog open.
    void escapeKeepsDialogOpen()
    {
        TSelectUniCodeKeyForm dialog;
        auto key = unicodeKey("$0041");
        bool openAfterEscape = false;
        AnsiString afterEscape;
        whenShown(&dialog, [&] {
            QTest::mouseClick(dialog.findChild<TUnicodeLabel*>("StandardValueLabel"), Qt::LeftButton);
            auto* edit = dialog.findChild<QLineEdit*>("valueLineEdit");
            // Typed characters change only the edit's text until the row is committed.
            QTest::keyClicks(edit, "xyz");
            QTest::keyClick(edit, Qt::Key_Escape);
            // Checked inside the lambda, because once Execute returns the dialog is hidden anyway.
            openAfterEscape = dialog.isVisible() && !edit->isVisible();
            afterEscape = dialog.RowString(TSelectUniCodeKeyForm::StandardRow, true);
            // Cancel closes the dialog with Execute returning false, so nothing is written into
            // key.
            click(dialog.findChild<TKwSpeedButton*>("cancelButton"));
        });
        QVERIFY(!dialog.Execute(key.get()));
        QVERIFY(openAfterEscape);
        QCOMPARE(afterEscape, "$0041");
        QCOMPARE(key->LetterValue, "$0041");
    }

    void pasteByRightButton_data()
    {
        QTest::addColumn<QString>("editName");
        QTest::newRow("caption") << "captionLineEdit";
        QTest::newRow("value") << "valueLineEdit";
    }

    void pasteByRightButton()
    {
        QFETCH(QString, editName);
        TSelectUniCodeKeyForm dialog;
        // All strings start empty, so the edit's text afterwards is only what was pasted.
        auto key = unicodeKey("");
        dialog.LoadFromLetter(*key);
        dialog.show();
        QTest::mouseClick(dialog.findChild<TUnicodeLabel*>("StandardCaptionLabel"), Qt::LeftButton);
        // "ä", "ö" and one character outside the 16-bit range, to check both plain units and
        // surrogate pairs.
        QApplication::clipboard()->setText(QString::fromUtf8("äö😀"));
        auto* edit = dialog.findChild<QLineEdit*>(editName);
        // A right-button press and release pastes the clipboard converted to notation: ä becomes
        // $00E4, ö becomes $00F6 and the emoji becomes the pair $D83D;$DE00.
        QTest::mousePress(edit, Qt::RightButton);
        QTest::mouseRelease(edit, Qt::RightButton);
        QCOMPARE(edit->text(), "$00E4;$00F6;$D83D;$DE00");
        QMenu* menu = nullptr;
        // A popup menu is a top-level widget, so it is looked for there rather than among the
        // dialog's children.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                menu = m;
        QCOMPARE(menu != nullptr, editName == "valueLineEdit"); // only the value edit has a menu
        // The menu is closed so that it does not stay open past this test.
        if (menu)
            menu->close();
    }

    // Every text of both pages is shown whole, in the usual font and in a large one: the dialog takes
    // the room its texts need.
    void textsAreShownWhole_data()
    {
        QTest::addColumn<int>("pixelSize");
        // 0 means the dialog keeps its default font.
        QTest::newRow("usual font") << 0;
        QTest::newRow("large font") << 24;
    }

    void textsAreShownWhole()
    {
        QFETCH(int, pixelSize);
        TSelectUniCodeKeyForm dialog;
        if (pixelSize > 0) {
            QFont large = dialog.font();
            large.setPixelSize(pixelSize);
            dialog.setFont(large);
        }
        dialog.show();
        auto* pages = dialog.findChild<QStackedWidget*>("pagesStackedWidget");
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            // Layout requests are posted events; flushing them makes the newly shown page take its
            // final sizes before clippedTexts measures.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // An empty list means no text on the page is cut.
            QCOMPARE(clippedTexts(&dialog), QStringList());
        }
    }

    void copyButton()
    {
        TSelectUniCodeKeyForm dialog;
        auto key = unicodeKey("$0041");
        // Only the shift caption differs, so the copy can be told apart from the "$0041" already
        // in the shift value.
        key->ShiftCaption = "$0042";
        dialog.LoadFromLetter(*key);
        dialog.show();
        // The shift row's copy button writes its caption string into its value string.
        QTest::mouseClick(dialog.findChild<QPushButton*>("copyShiftButton"), Qt::LeftButton);
        QCOMPARE(dialog.RowString(TSelectUniCodeKeyForm::ShiftRow, true), "$0042");
        // The label is refreshed with the decoded copy: "$0042" shows as "B".
        QCOMPARE(dialog.findChild<TUnicodeLabel*>("ShiftValueLabel")->Caption(), "B");
    }

    // "Übernehmen" writes only valid notation into a Unicode key, also strings that came invalid from a file.
    void applyConvertsInvalid()
    {
        TSelectUniCodeKeyForm dialog;
        // "a" is not notation, so nine of the ten strings start invalid; AltRValue starts valid.
        auto key = unicodeKey("a");
        key->AltRValue = "$20AC";
        whenShown(&dialog, [&] {
            QTest::mouseClick(dialog.findChild<TUnicodeLabel*>("StandardCaptionLabel"), Qt::LeftButton);
            auto* edit = dialog.findChild<QLineEdit*>("captionLineEdit");
            // The text is set without Return; clicking Apply commits it first.
            edit->setText("$20AC");
            click(dialog.findChild<TKwSpeedButton*>("applyButton")); // commits the row being edited
        });
        QVERIFY(dialog.Execute(key.get()));
        QCOMPARE(key->Caption, "$20AC");
        // An invalid string that was never edited is converted on Apply, in the same way as typed
        // text: "a" becomes "$0061".
        QCOMPARE(key->LetterValue, "$0061");
        QCOMPARE(key->ShiftCaption, "$0061");
        // Valid notation is written back unchanged.
        QCOMPARE(key->AltRValue, "$20AC");
        QCOMPARE(key->LetterType, ltUniCodeKey);
    }

    // Keys of other kinds are shown on the last page with the last strings and never written.
    void otherKindsUnchanged_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("simple key") << int(ltSimpleKey);
        QTest::newRow("multiple characters") << int(ltMultipleSimpleKeys);
        QTest::newRow("action") << int(ltAction);
    }

    void otherKindsUnchanged()
    {
        QFETCH(int, type);
        TSelectUniCodeKeyForm dialog;
        // The first key leaves "$0041" in every row, which is what "the last strings" refers to.
        auto first = unicodeKey("$0041");
        dialog.LoadFromLetter(*first);
        TLetterModel key;
        key.LetterType = static_cast<TLetterType>(type);
        key.Caption = "q";
        whenShown(&dialog, [&] {
            click(dialog.findChild<TKwSpeedButton*>("applyButton"));
        });
        // Apply still makes Execute return true, but a key of another type keeps its caption and
        // its type.
        QVERIFY(dialog.Execute(&key));
        QCOMPARE(key.Caption, "q");
        QCOMPARE(key.LetterType, static_cast<TLetterType>(type));
    }

    void uniCodeIdPage_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QString>("letterValue");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("euro")             << ""  << "8364" << "U+20AC" << "20AC";
        // 65 is 0x41, padded to four digits: "0041".
        QTest::newRow("small code")       << ""  << "65"   << "U+41"   << "0041";
        // A LetterValue of only "U" leaves the field empty.
        QTest::newRow("short value")      << ""  << "8364" << "U"      << "";
        // A key with a caption leaves the field empty.
        QTest::newRow("with caption")     << "E" << "8364" << "U+20AC" << "";
        // An ActionName that is not a number leaves the field empty, even though LetterValue reads
        // "U+20AC".
        QTest::newRow("no number")        << ""  << "x"    << "U+20AC" << "";
        // clang-format on
    }

    void uniCodeIdPage()
    {
        QFETCH(QString, caption);
        QFETCH(QString, actionName);
        QFETCH(QString, letterValue);
        QFETCH(QString, shown);
        TSelectUniCodeKeyForm dialog;
        TLetterModel key;
        key.LetterType = ltMultipleSimpleKeys;
        key.Caption = caption.toStdString();
        key.ActionName = actionName.toStdString();
        key.LetterValue = letterValue.toStdString();
        dialog.LoadFromLetter(key);
        // For these keys the dialog opens on its first page.
        QCOMPARE(dialog.findChild<QStackedWidget*>()->currentIndex(), 0);
        QCOMPARE(dialog.findChild<QLineEdit*>("uniCodeIdLineEdit")->text(), shown);
    }
};

// Creates the application object and runs every private slot of the class as a test, each _data
// slot feeding the slot of the same name.
QTEST_MAIN(TestSelectUniCodeKeyForm)
#include "TestSelectUniCodeKeyForm.moc"
