// The key model: its property table, the key block it writes and reads, pictures, the computed
// virtual-key code.
#include "layout/TLetterLineModel.h"
#include "layout/TLetterModel.h"
#include "persistence/Kwobjecttools.h"
#include "persistence/TClassSaveString.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

AnsiString saveKey(const TLetterModel& key)
{
    TClassSaveString s;
    key.SaveToStream(s);
    return s.Text;
}

// A 24-bit BMP written by hand (bottom-up rows padded to 4 bytes): the bytes Qt would write for the same
// picture differ, so keeping these exact bytes shows the original file image survives.
QByteArray handMadeBmp()
{
    // The picture is 3×2 pixels at 3 bytes each, so a row holds 9 bytes and is padded to 12. The
    // loop adds 3 zero bytes per row, which makes 24 pixel bytes in all.
    const int w = 3, h = 2, rowSize = 12;
    QByteArray pixels;
    // BMP stores rows bottom-up, so y = 0 is the bottom row. Each pixel is written as blue, green,
    // red: blue is 10·x, green is 20·y and red is always 200.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            pixels.append(char(10 * x)).append(char(20 * y)).append(char(200));
        pixels.append(QByteArray(rowSize - 3 * w, char(0)));
    }
    // BMP header fields are little-endian, so both helpers append the low byte first.
    auto le32 = [](QByteArray& b, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [](QByteArray& b, quint16 v) {
        b.append(char(v & 0xFF)).append(char(v >> 8));
    };
    // Standard 14-byte file header plus 40-byte info header. Here: file size 54 + 24 = 78,
    // reserved 0, pixel data offset 54, info header size 40, width, height, planes 1, 24 bits per
    // pixel, no compression, image size, two resolutions, and two zero palette counts.
    QByteArray bmp("BM");
    le32(bmp, 54 + pixels.size());
    le32(bmp, 0);
    le32(bmp, 54);
    le32(bmp, 40);
    le32(bmp, w);
    le32(bmp, h);
    le16(bmp, 1);
    le16(bmp, 24);
    le32(bmp, 0);
    le32(bmp, pixels.size());
    le32(bmp, 2835);
    le32(bmp, 2835);
    le32(bmp, 0);
    le32(bmp, 0);
    return bmp + pixels;
}

// The key is returned even when loading fails, so callers must check *ok before trusting its
// fields.
std::unique_ptr<TLetterModel> loadKey(const AnsiString& text, bool* ok)
{
    TClassSaveString s(text);
    // createBlank is used rather than the default constructor. Fields missing from the text then
    // keep blank values (ltNone, 0) instead of the constructor's defaults, as
    // blankKeyReadsOnlyWhatIsThere checks.
    auto key = TLetterModel::createBlank();
    *ok = key->LoadFromStream(s);
    return key;
}

} // namespace

// Each slot builds its own keys, so no state is carried from one test to the next.
class TestLetterModel : public QObject
{
    Q_OBJECT

private slots:
    // Leaving the built-in pictures drops their rendering; a key's own bitmap survives other changes.
    void setInternalGlyphIndex_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("glyphKept");
        // The first row is the only case where the bitmap is dropped: moving from a built-in
        // picture (index ≥ 0) to none (-1).
        QTest::newRow("picture to none") << 3 << -1 << false;
        QTest::newRow("picture to picture") << 3 << 5 << true;
        QTest::newRow("none to none keeps own bitmap") << -1 << -1 << true;
        QTest::newRow("none to picture") << -1 << 2 << true;
    }

    void setInternalGlyphIndex()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(bool, glyphKept);
        TLetterModel key;
        key.InternalGlyphIndex = before;
        auto glyph = std::make_unique<TBitmap>();
        glyph->Assign(QImage(4, 4, QImage::Format_RGB32));
        // The bitmap is set before the index changes, so the test sees whether
        // SetInternalGlyphIndex discards a glyph that was already there.
        key.SetLetterGlyph(std::move(glyph));
        key.SetInternalGlyphIndex(after);
        QCOMPARE(key.InternalGlyphIndex, after);
        QCOMPARE(key.LetterGlyph() != nullptr, glyphKept);
    }

    void propertyTable()
    {
        TLetterModel key;
        // TTypeKinds::all() includes class-typed properties, so the list also names Lines and
        // LetterGlyph.
        const TKwPropertyList all = GetPropertyList(&key, TTypeKinds::all());
        const QStringList expected = {
            "Caption",         "LetterValue", "ShiftCaption", "ShiftValue",        "AltLCaption",
            "AltLValue",       "AltRCaption", "AltRValue",    "ControlCaption",    "ControlValue",
            "VirtualKeyCode",  "LetterType",  "LetterColor",  "LetterFontName",    "LetterFontSize",
            "LetterFontStyle", "WidthScale",  "Color",        "InternalGlyphSize", "InternalGlyphIndex",
            "ActionName",      "Line",        "Lines",        "LetterGlyph"};
        QStringList names;
        QStringList readOnly;
        for (const TKwPropertyInfo& p : all) {
            names << QString::fromStdString(p.Name);
            if (IsReadOnlyProperty(p.propInfo()))
                readOnly << QString::fromStdString(p.Name);
        }
        QCOMPARE(names, expected);
        // Only the Line property is read-only: it is computed from the key's place in Lines, not
        // stored.
        QCOMPARE(readOnly, QStringList{"Line"});

        const TTypeKinds writerKinds{
            tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkWChar, tkLString, tkWString, tkInt64};
        // Without class kinds the order is kept and 22 entries end at Line. So exactly the two
        // entries after Line, Lines and LetterGlyph, drop out.
        const TKwPropertyList written = GetPropertyList(&key, writerKinds);
        QCOMPARE(written.size(), std::size_t(22));
        QCOMPARE(written.back().Name, AnsiString("Line"));

        // Name lookup ignores case but needs the whole name, so a prefix such as "Capt" does not
        // match.
        QVERIFY(HasProperty(&key, "caption"));
        QVERIFY(HasProperty(&key, "CAPTION"));
        QVERIFY(!HasProperty(&key, "Capt"));

        TBitmap bitmap;
        // A bitmap publishes no properties, while the line model publishes 9.
        QVERIFY(GetPropertyList(&bitmap, TTypeKinds::all()).empty());
        TLetterLineModel lines;
        QCOMPARE(GetPropertyList(&lines, TTypeKinds::all()).size(), std::size_t(9));
    }

    void defaultKeyBlock()
    {
        // The block shows the constructor's defaults (VirtualKeyCode 0, WidthScale 1,
        // InternalGlyphIndex -1). Line is among the writer kinds but is not written.
        TLetterModel key;
        // clang-format off
        const AnsiString expected =
            "TLETTERMODEL(\r\n"
            "   Caption=STRING();\r\n"
            "   LetterValue=STRING();\r\n"
            "   ShiftCaption=STRING();\r\n"
            "   ShiftValue=STRING();\r\n"
            "   AltLCaption=STRING();\r\n"
            "   AltLValue=STRING();\r\n"
            "   AltRCaption=STRING();\r\n"
            "   AltRValue=STRING();\r\n"
            "   ControlCaption=STRING();\r\n"
            "   ControlValue=STRING();\r\n"
            "   VirtualKeyCode=BYTE(0);\r\n"
            "   LetterType=TLETTERTYPE(ltSimpleKey);\r\n"
            "   LetterColor=TCOLOR(0);\r\n"
            "   LetterFontName=STRING();\r\n"
            "   LetterFontSize=INTEGER(0);\r\n"
            "   LetterFontStyle=TFONTSTYLES();\r\n"
            "   WidthScale=INTEGER(1);\r\n"
            "   Color=TCOLOR(-16777201);\r\n"
            "   InternalGlyphSize=TKWLPIMAGETYPE(TKwLPIT_16);\r\n"
            "   InternalGlyphIndex=INTEGER(-1);\r\n"
            "   ActionName=STRING();\r\n"
            "   \r\n"
            " );";
        // clang-format on
        QCOMPARE(QByteArray::fromStdString(saveKey(key)), QByteArray::fromStdString(expected));
    }

    void roundTripOfEveryField()
    {
        TLetterModel key;
        key.Caption = "it's";
        key.LetterValue = "\xe4"; // ä
        key.ShiftCaption = "A'";
        key.ShiftValue = "line\r\nbreak";
        key.AltLCaption = " ";
        key.AltLValue = "'";
        key.AltRCaption = "\x80"; // €
        key.AltRValue = "$20AC";
        key.ControlCaption = "&&";
        key.ControlValue = "x";
        key.LetterType = ltKeyCodeOnly;
        // SetVirtualKeyCode stores 112 for ltKeyCodeOnly, and the saved BYTE entry keeps it.
        key.SetVirtualKeyCode(112);
        key.LetterColor = 0x123456;
        key.LetterFontName = "DejaVu Sans";
        key.LetterFontSize = 14;
        key.LetterFontStyle = fontStyleBit(fsBold) | fontStyleBit(fsUnderline);
        key.WidthScale = 3;
        key.Color = clNone;
        key.InternalGlyphSize = TKwLPIT_32;
        key.InternalGlyphIndex = 44;
        key.ActionName = "1b0D";
        const AnsiString text = saveKey(key);
        // Set members are joined with '|' inside TFONTSTYLES(...).
        QVERIFY(text.find("LetterFontStyle=TFONTSTYLES(fsBold|fsUnderline);") != AnsiString::npos);
        // An apostrophe inside a string is written as '#39' between quoted parts, so "it's"
        // becomes 'it'#39's'.
        QVERIFY(text.find("Caption=STRING('it'#39's');") != AnsiString::npos);

        bool ok = false;
        auto back = loadKey(text, &ok);
        QVERIFY(ok);
        // Saving the loaded key must give identical text, which proves that every field, the line
        // break in ShiftValue included, survived the load.
        QCOMPARE(saveKey(*back), text);
        QCOMPARE(back->ShiftValue, AnsiString("line\r\nbreak"));
        QCOMPARE(back->StoredVirtualKeyCode(), std::uint8_t(112));
    }

    void pictureBlock()
    {
        TLetterModel key;
        key.Caption = "pic";
        auto glyph = std::make_unique<TBitmap>();
        const QByteArray bmp = handMadeBmp();
        QVERIFY(glyph->LoadFromBytes(bmp));
        key.SetLetterGlyph(std::move(glyph));

        const AnsiString text = saveKey(key);
        // LEN is the byte count of the bitmap (78 here), followed by the bytes as hex. The run
        // starts with the "BM" signature, 424D.
        const AnsiString header =
            "   ActionName=STRING();\r\n   TBITMAP(\r\n     BINDATA(LEN=" + std::to_string(bmp.size()) + "'424D";
        QVERIFY2(text.find(header) != AnsiString::npos, text.c_str());
        QVERIFY(text.ends_with("');\r\n   );\r\n );"));

        bool ok = false;
        auto back = loadKey(text, &ok);
        QVERIFY(ok);
        QVERIFY(back->LetterGlyph());
        // The exact hand-made bytes come back, not a re-encoding of the image.
        QCOMPARE(back->LetterGlyph()->SaveToBytes(), bmp);
        QCOMPARE(back->LetterGlyph()->Width(), 3);
        QCOMPARE(saveKey(*back), text);

        // With a built-in picture the bitmap is drawn from the image lists and not written.
        key.InternalGlyphIndex = 0;
        // A non-negative InternalGlyphIndex suppresses the TBITMAP block even though a bitmap is
        // still set.
        QVERIFY(saveKey(key).find("TBITMAP") == AnsiString::npos);
    }

    void brokenPictures_data()
    {
        QTest::addColumn<QByteArray>("picture");
        const QByteArray entries = "TLETTERMODEL(Caption=STRING('x');";
        // Three hex digits cannot form two bytes, so the load fails.
        QTest::newRow("odd hex run") << entries + "TBITMAP(BINDATA(LEN=2'424');););";
        QTest::newRow("no hex digit") << entries + "TBITMAP(BINDATA(LEN=2'4G4D');););";
        // The hex is well formed, but the two bytes do not begin a bitmap.
        QTest::newRow("not a bmp") << entries + "TBITMAP(BINDATA(LEN=2'0000');););";
        QTest::newRow("missing (") << entries + "TBITMAP BINDATA(LEN=2'424D');););";
        QTest::newRow("foreign word") << entries + "TPICTURE(BINDATA(LEN=2'424D');););";
        // An unknown entry name makes the whole key fail, not just that entry.
        QTest::newRow("unknown entry ends the key") << entries + "Bogus=STRING('y'););";
        QTest::newRow("truncated") << entries + "TBITMAP(BINDATA(LEN=2'424D";
    }

    void brokenPictures()
    {
        QFETCH(QByteArray, picture);
        bool ok = true;
        // The key itself is discarded; only the failure flag is checked.
        loadKey(picture.toStdString(), &ok);
        QVERIFY(!ok);
    }

    void blankKeyReadsOnlyWhatIsThere()
    {
        bool ok = false;
        // Keywords ignore case, and spaces are allowed between every token.
        auto key = loadKey("tLetterModel ( Caption = string ( 'x' ) ; ) ;", &ok);
        QVERIFY(ok);
        QCOMPARE(key->Caption, AnsiString("x"));
        QCOMPARE(key->LetterType, ltNone);
        QCOMPARE(key->Color, 0);
        QCOMPARE(key->InternalGlyphIndex, 0);
        QCOMPARE(key->WidthScale, 0);
        QCOMPARE(key->LetterGlyph(), nullptr);
    }

    void repeatedEntryLastCounts()
    {
        bool ok = false;
        // The same entry may appear twice, and the later one wins. Enum names ignore case, and $
        // marks a hex number ($10 = 16).
        auto key = loadKey("TLETTERMODEL(Caption=STRING('a');Caption=STRING('b');VirtualKeyCode=BYTE(300);"
                           "LetterType=TLETTERTYPE(LTKEYCODEONLY);WidthScale=INTEGER($10););",
                           &ok);
        QVERIFY(ok);
        QCOMPARE(key->Caption, AnsiString("b"));
        // BYTE keeps only the low 8 bits: 300 − 256 = 44.
        QCOMPARE(key->StoredVirtualKeyCode(), std::uint8_t(44)); // 300 keeps its low byte
        QCOMPARE(key->WidthScale, 16);
    }

    void virtualKeyCode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        // clang-format off
        QTest::newRow("empty char key")      << int(ltSimpleKey) << QByteArray()     << 0  << 0;
        // For a simple key the code comes from its single character, and 'a' and 'A' both give 65.
        // A character the keymap lacks gives 255, and an empty or two-character value gives 0.
        QTest::newRow("a")                   << int(ltSimpleKey) << QByteArray("a")  << 0  << 65;
        QTest::newRow("A shifted")           << int(ltSimpleKey) << QByteArray("A")  << 0  << 65;
        QTest::newRow("char not on keymap")  << int(ltSimpleKey) << QByteArray("\xe4") << 0 << 255;
        QTest::newRow("two chars")           << int(ltSimpleKey) << QByteArray("ab") << 0  << 0;
        // Fixed types ignore LetterValue. ltSpace gives 32 even with "x".
        QTest::newRow("space any value")     << int(ltSpace)     << QByteArray("x")  << 0  << 32;
        QTest::newRow("shift")               << int(ltShift)     << QByteArray()     << 0  << 16;
        QTest::newRow("altl")                << int(ltAltL)      << QByteArray()     << 0  << 164;
        QTest::newRow("altr")                << int(ltAltR)      << QByteArray()     << 0  << 165;
        QTest::newRow("control")             << int(ltControl)   << QByteArray()     << 0  << 17;
        QTest::newRow("tab")                 << int(ltTab)       << QByteArray()     << 0  << 9;
        QTest::newRow("enter")               << int(ltEnter)     << QByteArray()     << 0  << 13;
        QTest::newRow("backspace")           << int(ltBackSpace) << QByteArray()     << 0  << 8;
        QTest::newRow("esc")                 << int(ltESC)       << QByteArray()     << 0  << 27;
        // ltKeyCodeOnly returns the stored code whatever LetterValue holds, while ltToggle and
        // ltUniCodeKey ignore the stored 50 and give 0.
        QTest::newRow("keycode stored 0")    << int(ltKeyCodeOnly) << QByteArray("x") << 0 << 0;
        QTest::newRow("keycode stored")      << int(ltKeyCodeOnly) << QByteArray()   << 112 << 112;
        QTest::newRow("keycode two chars")   << int(ltKeyCodeOnly) << QByteArray("xy") << 44 << 44;
        QTest::newRow("toggle")              << int(ltToggle)    << QByteArray("a")  << 50 << 0;
        QTest::newRow("unicode two chars")   << int(ltUniCodeKey) << QByteArray("$0041") << 50 << 0;
        // clang-format on
    }

    void virtualKeyCode()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, value);
        QFETCH(int, stored);
        QFETCH(int, expected);
        TLetterModel key;
        key.LetterType = TLetterType(type);
        key.LetterValue = value.toStdString();
        // The stored code is set last; VirtualKeyCode() then picks between it and the
        // value-derived code by LetterType.
        key.SetVirtualKeyCode(std::uint8_t(stored));
        QCOMPARE(int(key.VirtualKeyCode()), expected);
    }

    void lineOfKey()
    {
        TLetterLineModel lines;
        lines.AddLine();
        lines.AddLine();
        auto owned = std::make_unique<TLetterModel>();
        TLetterModel* key = owned.get();
        // With no Lines pointer the row is -1. Pointing at Lines is not enough either: the key
        // must actually sit in one of its rows.
        QCOMPARE(key->Line(), -1);
        key->Lines = &lines;
        QCOMPARE(key->Line(), -1);
        // AddLetter takes ownership. key stays valid because lines outlives it, and it reports row
        // 1, the second of the two added rows.
        QVERIFY(lines.AddLetter(1, std::move(owned)));
        QCOMPARE(key->Line(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLetterModel)
#include "TestLetterModel.moc"
