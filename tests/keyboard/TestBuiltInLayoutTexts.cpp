// The three built-in layouts of the keyboard ("Standard1", "Demo1" and the logon layout), as stored
// under keyboard/layouts: they load through the whole-file loader, in their stored form, and hold the
// keys, options, pictures, colours and action names the keyboard relies on.
#include "layout/BuiltinPictures.h"
#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"

#include <QFile>
#include <QTest>

#include <memory>

namespace {

// Colours compared with the keys' stored TColor values exactly as written.
constexpr TColor grey = 0xA5A5A5;
constexpr TColor lightGrey = 0xE6E6E6;
constexpr TColor closeRed = 0x7D7DFF;
constexpr TColor ctrlAltDelBlue = 0xFF7D7D;

// File names inside the layouts folder, passed to layoutPath.
const char* const standard1 = "intern_standard1VXL.vxl";
const char* const demo1 = "intern_demo1VXL.vxl";
const char* const logon = "intern_logonVXL.vxl";

QString layoutPath(const QString& file)
{
    // ORVEX_KEYBOARD_LAYOUTS_DIR is joined to "/" by literal concatenation, so it must expand to a
    // string literal. For example, demo1 becomes that folder, a slash and "intern_demo1VXL.vxl".
    return QStringLiteral(ORVEX_KEYBOARD_LAYOUTS_DIR "/") + file;
}

// Everything one load produces: the panel built from the file, the options read from it, whether
// loading succeeded, and the loader's error texts for failure messages.
struct LoadedLayout
{
    // Each LoadedLayout builds its own panel, and that panel's letter-line model is what model()
    // returns.
    std::unique_ptr<TLetterPanel> panel = std::make_unique<TLetterPanel>();
    TOXLayoutOptionContainer options;
    bool ok = false;
    QStringList errors;

    // Dereferences the panel's model without a null check, so the panel must have one.
    const TLetterLineModel& model() const
    {
        return *panel->LetterLineModel();
    }
};

// The panel is sized before loading so the rebuild that loading runs has room to place its
// controls.
std::unique_ptr<LoadedLayout> load(const QString& file)
{
    auto layout = std::make_unique<LoadedLayout>();
    layout->panel->resize(900, 300);
    // Options the files must overwrite.
    layout->options.Align = alRight;
    layout->options.ActAsApplicationBar = true;
    layout->options.AspectRatio = 2;
    // The loader fills panel, options and error list in one call, and its result is kept for the
    // tests to check.
    layout->ok = LoadLayoutFile(layoutPath(file), layout->options, *layout->panel, &layout->errors);
    return layout;
}

QByteArray bytes(const AnsiString& s)
{
    // fromStdString copies the bytes unchanged, so Windows-1252 text compares byte for byte with
    // the byte literals in the data rows.
    return QByteArray::fromStdString(s);
}

// The five captions, and the five values, in the order plain, Shift, AltL, AltR, Control.
QByteArray captions(const TLetterModel& k)
{
    // Joined with '|', so empty fields still keep their places. For example, F1 with no Control
    // caption gives "F1|F1|F1|F1|".
    return bytes(k.Caption + '|' + k.ShiftCaption + '|' + k.AltLCaption + '|' + k.AltRCaption + '|' + k.ControlCaption);
}

QByteArray values(const TLetterModel& k)
{
    // Same order and separator as captions(), so a simple key whose captions equal its values
    // gives identical strings.
    return bytes(k.LetterValue + '|' + k.ShiftValue + '|' + k.AltLValue + '|' + k.AltRValue + '|' + k.ControlValue);
}

// Every entry the file gives a key, for comparing keys across layouts.
QByteArray allFields(const TLetterModel& k)
{
    // Uses the stored virtual-key code, not the derived one, so that two keys compare equal only
    // if the file wrote the same entries.
    return captions(k) + '/' + values(k) + '/' + QByteArray::number(k.StoredVirtualKeyCode()) + '/'
           + QByteArray::number(k.LetterType) + '/' + QByteArray::number(k.LetterColor) + '/' + bytes(k.LetterFontName)
           + '/' + QByteArray::number(k.LetterFontSize) + '/' + QByteArray::number(k.LetterFontStyle) + '/'
           + QByteArray::number(k.WidthScale) + '/' + QByteArray::number(k.Color) + '/'
           + QByteArray::number(k.InternalGlyphSize) + '/' + QByteArray::number(k.InternalGlyphIndex) + '/'
           + bytes(k.ActionName);
}

// The built-in picture a key must show, by what the key does; empty for a key whose picture is not
// pinned here. Backspace may show the left arrow, as the national layouts have it.
QStringList picturesFor(const TLetterModel& k)
{
    // Chooses the allowed picture names by key type. These are names as BuiltinPictureName returns
    // them.
    switch (k.LetterType) {
    case ltBackSpace:
        // Backspace allows two names: its own picture and the left arrow.
        return {QStringLiteral("Rücktaste"), QStringLiteral("Pfeil links")};
    case ltEnter:
        return {QStringLiteral("Eingabe")};
    case ltTab:
        return {QStringLiteral("Tabulator")};
    case ltShift:
        return {QStringLiteral("Umschalt")};
    case ltMultipleSimpleKeys:
        return {QStringLiteral("Mehrere Zeichen")};
    // Internal actions are told apart by action name; any other action is not pinned.
    case ltInternalAction:
        if (k.ActionName == "closekeyboardaction")
            return {QStringLiteral("Tastatur beenden")};
        if (k.ActionName == "ctrlaltdelaction")
            return {QStringLiteral("Strg+Alt+Entf")};
        return {};
    // External actions are told apart by the prefix of their action name.
    case ltAction:
        if (k.ActionName.starts_with("mailto:"))
            return {QStringLiteral("E-Mail")};
        if (k.ActionName.starts_with("http"))
            return {QStringLiteral("Internet")};
        return {};
    // Code-only keys are told apart by the code the file stores. A code not listed here is not
    // pinned.
    case ltKeyCodeOnly:
        switch (k.StoredVirtualKeyCode()) {
        case 13:
            return {QStringLiteral("Eingabe")};
        case 33:
            return {QStringLiteral("Bild auf")};
        case 34:
            return {QStringLiteral("Bild ab")};
        case 35:
            return {QStringLiteral("Ende")};
        case 36:
            return {QStringLiteral("Pos1")};
        case 37:
            return {QStringLiteral("Pfeil links")};
        case 38:
            return {QStringLiteral("Pfeil oben")};
        case 39:
            return {QStringLiteral("Pfeil rechts")};
        case 40:
            return {QStringLiteral("Pfeil unten")};
        case 44:
            return {QStringLiteral("Drucken")};
        }
        return {};
    // Any other kind of key showing a picture makes picturesSayWhatTheKeysDo fail.
    default:
        return {};
    }
}

} // namespace

// Every test loads its file anew through load(), so no state is shared between tests or rows.
class TestBuiltInLayoutTexts : public QObject
{
    Q_OBJECT

private slots:
    // The stored form: Windows-1252 bytes, CR LF line ends, the option block closed on a line of its
    // own with the layout starting on the next line.
    void storedForm_data()
    {
        // A sample that must appear among the file's raw bytes, written here as a byte literal.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("sample");
        QTest::newRow("Standard1") << standard1 << QByteArray("AltLValue=STRING('\xDF');");
        QTest::newRow("Demo1") << demo1 << QByteArray("LetterValue=STRING('viele Zeichen...');");
        QTest::newRow("logon") << logon << QByteArray("AltRValue=STRING('\xEF');");
    }

    // Reads the raw file, not the loader's result, so encoding and line ends are checked as
    // stored.
    void storedForm()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, sample);
        QFile f(layoutPath(file));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QByteArray text = f.readAll();
        // The file must start with the option block header followed by CR LF.
        QVERIFY(text.startsWith("TOXLAYOUTOPTIONCONTAINER(\r\n"));
        // Each LF must be part of a CR LF pair, so the file has no lone LF.
        QCOMPARE(text.count("\n"), text.count("\r\n"));
        // Each CR must be part of a CR LF pair as well, so the file has no lone CR.
        QCOMPARE(text.count("\r"), text.count("\r\n"));
        // Exactly one place where the option block closes and the letter-line model starts on the
        // next line.
        QCOMPARE(text.count("\r\n);\r\nTLETTERLINEMODEL(\r\n"), 1);
        // Compared as bytes, so the same text stored in another encoding fails.
        QVERIFY(text.contains(sample));
    }

    // Options, rows and keys of each layout, and what holds for every key.
    void loads_data()
    {
        // Each row gives the alignment the file sets and the number of keys in each row.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("align");
        QTest::addColumn<QList<int>>("rowLengths");
        QTest::newRow("Standard1") << standard1 << int(alNone) << QList<int>{10, 13, 12, 11, 8, 8};
        QTest::newRow("Demo1") << demo1 << int(alNone) << QList<int>{3, 2, 2};
        QTest::newRow("logon") << logon << int(alBottom) << QList<int>{13, 12, 11, 11, 9};
    }

    // Checks the options against the presets from load(), the model's flags and margins, every
    // key's font and values, and the number of controls built.
    void loads()
    {
        QFETCH(QString, file);
        QFETCH(int, align);
        QFETCH(QList<int>, rowLengths);
        const auto layout = load(file);
        QVERIFY2(layout->ok, qPrintable(layout->errors.join(u'\n')));
        // Align, ActAsApplicationBar and AspectRatio must differ from the presets in load(), which
        // shows the file set them.
        QCOMPARE(int(layout->options.Align), align);
        QCOMPARE(layout->options.ActAsApplicationBar, false);
        QCOMPARE(layout->options.AspectRatio, 0.0f);

        const TLetterLineModel& m = layout->model();
        QCOMPARE(m.AutoFill, true);
        QCOMPARE(m.AutoUpperCaption, false);
        QCOMPARE(m.Transparent, true);
        QCOMPARE(m.UniCode, true);
        QCOMPARE(layout->panel->UniCode, true);
        QCOMPARE(layout->panel->Color(), clBtnFace);
        // The four margins must add up to zero.
        QCOMPARE(m.MarginLeft + m.MarginTop + m.MarginWidth + m.MarginHeight, 0);

        QCOMPARE(m.LineCount(), rowLengths.size());
        // Counts the keys the rows should hold, to be compared with the number of controls
        // afterwards.
        std::size_t keys = 0;
        for (int row = 0; row < m.LineCount(); ++row) {
            QCOMPARE(m.LetterCount(row), rowLengths[row]);
            keys += std::size_t(rowLengths[row]);
            for (int i = 0; i < m.LetterCount(row); ++i) {
                const TLetterModel& k = *m.GetLetter(row, i);
                // Names file, row and key, so a failure points at the key concerned.
                const QByteArray where =
                    file.toUtf8() + " row " + QByteArray::number(row) + " key " + QByteArray::number(i);
                QVERIFY2(k.LetterFontName == "Arial", where);
                QVERIFY2(k.LetterFontSize == 12, where);
                QVERIFY2(k.LetterFontStyle == fontStyleBit(fsBold), where);
                QVERIFY2(k.LetterColor == 0, where);
                // The Control value equals the plain value on every key, whatever its kind.
                QVERIFY2(k.ControlValue == k.LetterValue, where);
                // Only character keys need captions equal to their values; other keys carry their
                // own captions.
                if (k.LetterType == ltSimpleKey)
                    QVERIFY2(captions(k) == values(k), where);
            }
        }
        // One control per key, ltNone cells included: the rebuild ran over the whole layout.
        QCOMPARE(layout->panel->LetterButtons().size(), keys);
    }

    // Keys that are not character keys: kind, captions, values, code, colour, width, picture, action.
    void specialKeys_data()
    {
        // Each row gives a key by row and index, and what it must hold: kind, five captions, five
        // values, code, key colour, width scale, picture index and size, and action name.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("captionTexts");
        QTest::addColumn<QByteArray>("valueTexts");
        QTest::addColumn<int>("code");
        QTest::addColumn<TColor>("color");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("picture");
        QTest::addColumn<int>("pictureSize");
        QTest::addColumn<QByteArray>("action");
        // Five empty fields joined by '|'.
        const QByteArray none = "||||";
        // The two picture sizes the rows use.
        const int s16 = TKwLPIT_16;
        const int s32 = TKwLPIT_32;
        // clang-format off
        QTest::newRow("Standard1 close") << standard1 << 0 << 0 << int(ltInternalAction) << none << none << 0 << closeRed << 1 << 17 << s16 << QByteArray("closekeyboardaction");
        QTest::newRow("Standard1 gap 1") << standard1 << 0 << 1 << int(ltNone) << none << none << 0 << clBtnFace << 1 << -1 << s16 << QByteArray();
        QTest::newRow("F1") << standard1 << 0 << 2 << int(ltKeyCodeOnly) << QByteArray("F1|F1|F1|F1|") << none << 112 << grey << 1 << -1 << s16 << QByteArray();
        QTest::newRow("F2") << standard1 << 0 << 3 << int(ltKeyCodeOnly) << QByteArray("F2|F2|F2|F2|") << none << 113 << grey << 1 << -1 << s16 << QByteArray();
        QTest::newRow("F9") << standard1 << 0 << 4 << int(ltKeyCodeOnly) << QByteArray("F9|F9|F9|F9|") << none << 120 << grey << 1 << -1 << s16 << QByteArray();
        QTest::newRow("F10") << standard1 << 0 << 5 << int(ltKeyCodeOnly) << QByteArray("F10|F10|F10|F10|") << none << 121 << grey << 1 << -1 << s16 << QByteArray();
        QTest::newRow("ESC") << standard1 << 1 << 0 << int(ltESC) << QByteArray("ESC|ESC|ESC|ESC|ESC") << none << 27 << grey << 1 << -1 << s16 << QByteArray();
        // Backspace shows a picture of the larger size and carries no captions.
        QTest::newRow("Backspace") << standard1 << 1 << 11 << int(ltBackSpace) << none << none << 8 << grey << 1 << 31 << s32 << QByteArray();
        QTest::newRow("Entf") << standard1 << 1 << 12 << int(ltKeyCodeOnly) << QByteArray("Entf|Entf|Entf|Entf|") << none << 46 << grey << 1 << -1 << s16 << QByteArray();
        QTest::newRow("TAB") << standard1 << 2 << 0 << int(ltTab) << QByteArray("TAB|TAB|TAB|TAB|TAB") << none << 9 << grey << 1 << -1 << s16 << QByteArray();
        QTest::newRow("Einf") << standard1 << 2 << 11 << int(ltKeyCodeOnly) << QByteArray("Einf|Einf|Einf|Einf|") << none << 45 << grey << 1 << -1 << s16 << QByteArray();
        // Enter is twice as wide as a character key.
        QTest::newRow("Eingabe") << standard1 << 3 << 10 << int(ltEnter) << QByteArray("Eingabe|Eingabe|Eingabe|Eingabe|Eingabe") << none << 13 << grey << 2 << -1 << s16 << QByteArray();
        QTest::newRow("Umschalt") << standard1 << 5 << 0 << int(ltShift) << QByteArray("Umschalt|Umschalt|Umschalt|Umschalt|Umschalt") << none << 16 << lightGrey << 2 << -1 << s16 << QByteArray();
        QTest::newRow("Standard1 gap 2") << standard1 << 5 << 1 << int(ltNone) << none << none << 0 << clBtnFace << 1 << -1 << s16 << QByteArray();
        // Space is four keys wide and sends a space in all five states.
        QTest::newRow("Leer") << standard1 << 5 << 2 << int(ltSpace) << QByteArray("Leer|Leer|Leer|Leer|Leer") << QByteArray(" | | | | ") << 32 << clBtnFace << 4 << -1 << s16 << QByteArray();
        QTest::newRow("Standard1 gap 3") << standard1 << 5 << 3 << int(ltNone) << none << none << 0 << clBtnFace << 1 << -1 << s16 << QByteArray();
        QTest::newRow("left") << standard1 << 5 << 4 << int(ltKeyCodeOnly) << none << none << 37 << clBtnFace << 1 << 19 << s16 << QByteArray();
        QTest::newRow("right") << standard1 << 5 << 5 << int(ltKeyCodeOnly) << none << none << 39 << clBtnFace << 1 << 20 << s16 << QByteArray();
        QTest::newRow("up") << standard1 << 5 << 6 << int(ltKeyCodeOnly) << none << none << 38 << clBtnFace << 1 << 21 << s16 << QByteArray();
        QTest::newRow("down") << standard1 << 5 << 7 << int(ltKeyCodeOnly) << none << none << 40 << clBtnFace << 1 << 22 << s16 << QByteArray();

        // The logon layout's bottom row, with a narrower space bar than Standard1.
        QTest::newRow("logon Umschalt") << logon << 4 << 0 << int(ltShift) << QByteArray("Umschalt|Umschalt|Umschalt|Umschalt|Umschalt") << none << 16 << lightGrey << 2 << -1 << s16 << QByteArray();
        QTest::newRow("logon Leer") << logon << 4 << 1 << int(ltSpace) << QByteArray("Leer|Leer|Leer|Leer|Leer") << QByteArray(" | | | | ") << 32 << clBtnFace << 3 << -1 << s16 << QByteArray();
        QTest::newRow("logon left") << logon << 4 << 4 << int(ltKeyCodeOnly) << none << none << 37 << clBtnFace << 1 << 19 << s16 << QByteArray();
        QTest::newRow("logon down") << logon << 4 << 7 << int(ltKeyCodeOnly) << none << none << 40 << clBtnFace << 1 << 22 << s16 << QByteArray();
        QTest::newRow("logon Ctrl+Alt+Del") << logon << 4 << 8 << int(ltInternalAction) << none << none << 0 << ctrlAltDelBlue << 1 << 8 << s16 << QByteArray("ctrlaltdelaction");

        // Demo1 has internal actions with captions. Only the close key among them shows a picture.
        QTest::newRow("Ende") << demo1 << 0 << 0 << int(ltInternalAction) << QByteArray("Ende|Ende|Ende|Ende|Ende") << none << 0 << clBtnFace << 1 << 17 << s16 << QByteArray("closekeyboardaction");
        QTest::newRow("Maximieren") << demo1 << 0 << 1 << int(ltInternalAction) << QByteArray("Maximieren|Maximieren|Maximieren|Maximieren|Maximieren") << none << 0 << clBtnFace << 1 << -1 << s16 << QByteArray("maximizekeyboardaction");
        QTest::newRow("Normalisieren") << demo1 << 0 << 2 << int(ltInternalAction) << QByteArray("Normalisieren|Normalisieren|Normalisieren|Normalisieren|Normalisieren") << none << 0 << clBtnFace << 1 << -1 << s16 << QByteArray("normalizekeyboardaction");
        // The multi-character key has its text as both captions and values.
        QTest::newRow("viele Zeichen") << demo1 << 1 << 0 << int(ltMultipleSimpleKeys) << QByteArray("viele Zeichen...|viele Zeichen...|viele Zeichen...|viele Zeichen...|viele Zeichen...") << QByteArray("viele Zeichen...|viele Zeichen...|viele Zeichen...|viele Zeichen...|viele Zeichen...") << 0 << clBtnFace << 1 << 9 << s32 << QByteArray();
        QTest::newRow("Demo1 Eingabe") << demo1 << 1 << 1 << int(ltKeyCodeOnly) << QByteArray("Eingabe||||") << none << 13 << clBtnFace << 1 << 8 << s32 << QByteArray();
        // The external actions send "shell" as plain and Control value, and the action name gives
        // the target.
        QTest::newRow("e-mail") << demo1 << 2 << 0 << int(ltAction) << QByteArray("ext. Aktionen (Bsp.:EMail)|ext. Aktionen (Bsp.:EMail)|ext. Aktionen (Bsp.:EMail)|ext. Aktionen (Bsp.:EMail)|ext. Aktionen (Bsp.:EMail)") << QByteArray("shell||||shell") << 0 << clBtnFace << 1 << 7 << s32 << QByteArray("mailto:info@example.org");
        QTest::newRow("web") << demo1 << 2 << 1 << int(ltAction) << QByteArray("Ins Internet|Ins Internet|Ins Internet|Ins Internet|Ins Internet") << QByteArray("shell||||shell") << 0 << clBtnFace << 1 << 19 << s32 << QByteArray("https://example.org/");
        // clang-format on
    }

    // Loads the file anew for each row and compares every column with the key found.
    void specialKeys()
    {
        QFETCH(QString, file);
        QFETCH(int, row);
        QFETCH(int, index);
        QFETCH(int, type);
        QFETCH(QByteArray, captionTexts);
        QFETCH(QByteArray, valueTexts);
        QFETCH(int, code);
        QFETCH(TColor, color);
        QFETCH(int, width);
        QFETCH(int, picture);
        QFETCH(int, pictureSize);
        QFETCH(QByteArray, action);
        const auto layout = load(file);
        QVERIFY2(layout->ok, qPrintable(layout->errors.join(u'\n')));
        const TLetterModel* k = layout->model().GetLetter(row, index);
        QVERIFY(k);
        QCOMPARE(int(k->LetterType), type);
        QCOMPARE(captions(*k), captionTexts);
        QCOMPARE(values(*k), valueTexts);
        // Compares the code the key reports, VirtualKeyCode(), while characterKeys compares the
        // code stored in the file.
        QCOMPARE(int(k->VirtualKeyCode()), code);
        QCOMPARE(k->Color, color);
        QCOMPARE(k->WidthScale, width);
        QCOMPARE(k->InternalGlyphIndex, picture);
        QCOMPARE(int(k->InternalGlyphSize), pictureSize);
        QCOMPARE(bytes(k->ActionName), action);
    }

    // A sample of character keys per row: the five values (Control = plain), captions equal to the
    // values, and the virtual-key code written into the file.
    void characterKeys_data()
    {
        // Each row gives a key by row and index, its plain, Shift, AltL and AltR values, and the
        // code stored for it in the file. The Control value is built from the plain one.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("shift");
        QTest::addColumn<QByteArray>("altL");
        QTest::addColumn<QByteArray>("altR");
        QTest::addColumn<int>("storedCode");
        // clang-format off
        QTest::newRow(",  ;") << standard1 << 0 << 6 << QByteArray(",  ;") << QByteArray(";") << QByteArray(">") << QByteArray("\xEE") << 0;
        QTest::newRow(".  :") << standard1 << 0 << 7 << QByteArray(".  :") << QByteArray(":") << QByteArray("|") << QByteArray("\xEF") << 0;
        QTest::newRow("-  _") << standard1 << 0 << 8 << QByteArray("-  _") << QByteArray("_") << QByteArray("|") << QByteArray("\xEF") << 0;
        QTest::newRow("+  *") << standard1 << 0 << 9 << QByteArray("+  *") << QByteArray("*") << QByteArray("|") << QByteArray("\xEF") << 0;
        QTest::newRow("1") << standard1 << 1 << 1 << QByteArray("1") << QByteArray("1") << QByteArray("1") << QByteArray("1") << 49;
        QTest::newRow("0") << standard1 << 1 << 10 << QByteArray("0") << QByteArray("0") << QByteArray("0") << QByteArray("0") << 48;
        QTest::newRow("q") << standard1 << 2 << 1 << QByteArray("q") << QByteArray("Q") << QByteArray("!") << QByteArray("@") << 81;
        QTest::newRow("w") << standard1 << 2 << 2 << QByteArray("w") << QByteArray("W") << QByteArray("\"") << QByteArray("\\") << 87;
        QTest::newRow("z") << standard1 << 2 << 6 << QByteArray("z") << QByteArray("Z") << QByteArray("(") << QByteArray("\xC1") << 90;
        QTest::newRow("p") << standard1 << 2 << 10 << QByteArray("p") << QByteArray("P") << QByteArray("{") << QByteArray("\xE0") << 80;
        QTest::newRow("a") << standard1 << 3 << 0 << QByteArray("a") << QByteArray("A") << QByteArray("=") << QByteArray("\xE2") << 65;
        QTest::newRow("s") << standard1 << 3 << 1 << QByteArray("s") << QByteArray("S") << QByteArray("\xDF") << QByteArray("\xE3") << 83;
        QTest::newRow("l") << standard1 << 3 << 8 << QByteArray("l") << QByteArray("L") << QByteArray("5") << QByteArray("\xE8") << 76;
        QTest::newRow("/") << standard1 << 3 << 9 << QByteArray("/") << QByteArray("/") << QByteArray("|") << QByteArray("\xEF") << 55;
        QTest::newRow("y") << standard1 << 4 << 0 << QByteArray("y") << QByteArray("Y") << QByteArray("8") << QByteArray("\xEB") << 89;
        QTest::newRow("m") << standard1 << 4 << 6 << QByteArray("m") << QByteArray("M") << QByteArray("<") << QByteArray("\xED") << 77;
        QTest::newRow("\\") << standard1 << 4 << 7 << QByteArray("\\") << QByteArray("\\") << QByteArray("|") << QByteArray("\xEF") << 219;
        // The logon layout has the same keys at other positions.
        QTest::newRow("logon ,  ;") << logon << 3 << 7 << QByteArray(",  ;") << QByteArray(";") << QByteArray(">") << QByteArray("\xEE") << 0;
        QTest::newRow("logon .  :") << logon << 3 << 8 << QByteArray(".  :") << QByteArray(":") << QByteArray("|") << QByteArray("\xEF") << 0;
        QTest::newRow("logon _") << logon << 3 << 9 << QByteArray("_") << QByteArray("_") << QByteArray("|") << QByteArray("\xEF") << 189;
        QTest::newRow("logon \\") << logon << 3 << 10 << QByteArray("\\") << QByteArray("\\") << QByteArray("|") << QByteArray("\xEF") << 219;
        QTest::newRow("logon -") << logon << 4 << 2 << QByteArray("-") << QByteArray("-") << QByteArray("|") << QByteArray("\xEF") << 189;
        QTest::newRow("logon +") << logon << 4 << 3 << QByteArray("+") << QByteArray("+") << QByteArray("|") << QByteArray("\xEF") << 187;
        // clang-format on
    }

    // Every sampled key must be a plain character key, with the look and width of an ordinary key
    // and no picture or action.
    void characterKeys()
    {
        QFETCH(QString, file);
        QFETCH(int, row);
        QFETCH(int, index);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, shift);
        QFETCH(QByteArray, altL);
        QFETCH(QByteArray, altR);
        QFETCH(int, storedCode);
        const auto layout = load(file);
        QVERIFY2(layout->ok, qPrintable(layout->errors.join(u'\n')));
        const TLetterModel* k = layout->model().GetLetter(row, index);
        QVERIFY(k);
        QCOMPARE(int(k->LetterType), int(ltSimpleKey));
        // The expected five fields. The last one repeats the plain value, since Control equals
        // plain.
        const QByteArray five = plain + '|' + shift + '|' + altL + '|' + altR + '|' + plain;
        QCOMPARE(values(*k), five);
        QCOMPARE(captions(*k), five);
        // Compares the code as the file wrote it, not the derived one.
        QCOMPARE(int(k->StoredVirtualKeyCode()), storedCode);
        QCOMPARE(k->Color, clBtnFace);
        QCOMPARE(k->WidthScale, 1);
        QCOMPARE(k->InternalGlyphIndex, -1);
        QVERIFY(k->ActionName.empty());
    }

    // A built-in picture says what its key does, in the keyboard's own layouts and in the national ones
    // alike, though both name pictures by the same numbers.
    void picturesSayWhatTheKeysDo_data()
    {
        // A row either names a file to load, with style -1, or gives a national style with no
        // file.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("style");
        QTest::newRow("Standard1") << standard1 << -1;
        QTest::newRow("Demo1") << demo1 << -1;
        QTest::newRow("logon") << logon << -1;
        QTest::newRow("German") << QString() << int(lpsStandardGerman);
        QTest::newRow("UK") << QString() << int(lpsStandardUK);
        QTest::newRow("US") << QString() << int(lpsStandardUS);
        QTest::newRow("French") << QString() << int(lpsStandardFrench);
    }

    // Every key showing a built-in picture must show one that picturesFor allows for what the key
    // does.
    void picturesSayWhatTheKeysDo()
    {
        QFETCH(QString, file);
        QFETCH(int, style);
        std::unique_ptr<LoadedLayout> layout;
        // File rows go through the loader; style rows only set the style on a fresh panel.
        if (style < 0) {
            layout = load(file);
            QVERIFY2(layout->ok, qPrintable(layout->errors.join(u'\n')));
        } else {
            layout = std::make_unique<LoadedLayout>();
            layout->panel->SetStyle(static_cast<TLetterPanelStyle>(style));
        }
        const TLetterLineModel& m = layout->model();
        int checked = 0;
        for (int r = 0; r < m.LineCount(); ++r) {
            for (int i = 0; i < m.LetterCount(r); ++i) {
                const TLetterModel& k = *m.GetLetter(r, i);
                // Keys with no picture have a negative index and are skipped.
                if (k.InternalGlyphIndex < 0)
                    continue;
                // The name depends on both size and index, because the same index names different
                // pictures at different sizes.
                const QString shown = BuiltinPictureName(k.InternalGlyphSize, k.InternalGlyphIndex);
                const QStringList meant = picturesFor(k);
                // An empty list means picturesFor knows no picture for this key, so showing any
                // picture fails.
                QVERIFY2(
                    !meant.isEmpty(),
                    qPrintable(QStringLiteral("row %1 key %2 shows %3: what does it do?").arg(r).arg(i).arg(shown)));
                QVERIFY2(
                    meant.contains(shown),
                    qPrintable(QStringLiteral("row %1 key %2 (%3) shows %4, not %5")
                                   .arg(r)
                                   .arg(i)
                                   .arg(QString::fromLatin1(captions(k)), shown, meant.join(QStringLiteral(" or ")))));
                ++checked;
            }
        }
        // At least one picture must be checked, so a layout without pictures cannot pass
        // unchecked.
        QVERIFY(checked > 0);
    }

    // The logon layout reuses the rows of "Standard1": its first three rows are rows 2 to 4 there, its
    // fourth row is row 5 with ",  ;", ".  :" and "_" before "\", and its bottom row the same Shift and
    // arrow keys.
    void logonReusesStandard1Keys()
    {
        // Loads both layouts and compares keys by every field the file gives them.
        const auto s = load(standard1);
        const auto l = load(logon);
        QVERIFY2(s->ok, qPrintable(s->errors.join(u'\n')));
        QVERIFY2(l->ok, qPrintable(l->errors.join(u'\n')));
        const TLetterLineModel& sm = s->model();
        const TLetterLineModel& lm = l->model();
        // True only if both keys exist and all their fields match.
        const auto same = [&](int lRow, int lIndex, int sRow, int sIndex) {
            const TLetterModel* a = lm.GetLetter(lRow, lIndex);
            const TLetterModel* b = sm.GetLetter(sRow, sIndex);
            return a && b && allFields(*a) == allFields(*b);
        };
        // Logon rows 0 to 2 must have as many keys as Standard1 rows 1 to 3, each key matching at
        // the same index.
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(lm.LetterCount(row), sm.LetterCount(row + 1));
            for (int i = 0; i < lm.LetterCount(row); ++i)
                QVERIFY2(same(row, i, row + 1, i), qPrintable(QStringLiteral("row %1 key %2").arg(row).arg(i)));
        }
        // The first seven keys of logon row 3 match the first seven of Standard1 row 4.
        for (int i = 0; i < 7; ++i)
            QVERIFY2(same(3, i, 4, i), qPrintable(QString::number(i)));
        // Key 9 of logon row 3 is compared with no Standard1 key.
        QVERIFY(same(3, 7, 0, 6));  // ",  ;"
        QVERIFY(same(3, 8, 0, 7));  // ".  :"
        QVERIFY(same(3, 10, 4, 7)); // "\"
        QVERIFY(same(4, 0, 5, 0));  // Umschalt
        // Keys 4 to 7 of the bottom rows match pairwise.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(same(4, 4 + i, 5, 4 + i), qPrintable(QString::number(i)));
    }
};

// QTEST_MAIN provides main(), which runs every private slot of this class once per data row.
QTEST_MAIN(TestBuiltInLayoutTexts)
#include "TestBuiltInLayoutTexts.moc"
