// The built-in layout styles as layouts. Texts are Windows-1252 bytes (the euro sign is \x80).
#include "layout/StyleLayouts.h"

#include "layout/LetterFactory.h"
#include "layout/TLetterLineModel.h"
#include "persistence/Windows1252.h"

#include <QCoreApplication>

#include <string>

namespace {

// One character key of a national row: what it types plain, with Shift and with AltR, passed in
// that order to CreateLetter with an empty AltL.
struct CharKey
{
    const char* letter;
    const char* shift;
    const char* altR;
};

// The character keys of the four national layouts, rows 1 to 4 (13, 12, 12 and 11 keys).
struct NationalRows
{
    // An entry's array index is its column in row 1; in rows 2 to 4 one key comes before the
    // characters, so there the column is one more.
    CharKey row1[13];
    CharKey row2[12];
    CharKey row3[12];
    // With the keys national() adds around them, each of rows 1 to 4 ends up with 14 keys: row 4's
    // 11 characters follow Shift and come before two word keys.
    CharKey row4[11];
};

// clang-format off
constexpr NationalRows kGerman = {
    {{"^", "\xb0", ""}, {"1", "!", ""}, {"2", "\"", "\xb2"}, {"3", "\xa7", "\xb3"}, {"4", "$", ""},
     {"5", "%", ""}, {"6", "&", ""}, {"7", "/", "{"}, {"8", "(", "["}, {"9", ")", "]"}, {"0", "=", "}"},
     {"\xdf", "?", "\\"}, {"\xb4", "`", ""}},
    {{"q", "Q", "@"}, {"w", "W", ""}, {"e", "E", "\x80"}, {"r", "R", ""}, {"t", "T", ""}, {"z", "Z", ""},
     {"u", "U", ""}, {"i", "I", ""}, {"o", "O", ""}, {"p", "P", ""}, {"\xfc", "\xdc", ""}, {"+", "*", "~"}},
    {{"a", "A", ""}, {"s", "S", ""}, {"d", "D", ""}, {"f", "F", ""}, {"g", "G", ""}, {"h", "H", ""},
     {"j", "J", ""}, {"k", "K", ""}, {"l", "L", ""}, {"\xf6", "\xd6", ""}, {"\xe4", "\xc4", ""}, {"#", "'", ""}},
    {{"<", ">", "|"}, {"y", "Y", ""}, {"x", "X", ""}, {"c", "C", ""}, {"v", "V", ""}, {"b", "B", ""},
     {"n", "N", ""}, {"m", "M", "\xb5"}, {",", ";", ""}, {".", ":", ""}, {"-", "_", ""}},
};

// Rows 3 and 4 of kUK and kUS hold the same entries; the two styles differ in rows 1 and 2.
constexpr NationalRows kUK = {
    {{"`", "\xac", "\xa6"}, {"1", "!", ""}, {"2", "\"", ""}, {"3", "\xa3", ""}, {"4", "$", ""}, {"5", "%", ""},
     {"6", "^", ""}, {"7", "&", ""}, {"8", "*", ""}, {"9", "(", ""}, {"0", ")", ""}, {"-", "_", ""}, {"=", "+", ""}},
    {{"q", "Q", ""}, {"w", "W", ""}, {"e", "E", "\xe9"}, {"r", "R", ""}, {"t", "T", ""}, {"y", "Y", ""},
     {"u", "U", "\xfa"}, {"i", "I", "\xed"}, {"o", "O", "\xf3"}, {"p", "P", ""}, {"[", "{", ""}, {"]", "}", ""}},
    {{"a", "A", "\xe1"}, {"s", "S", ""}, {"d", "D", ""}, {"f", "F", ""}, {"g", "G", ""}, {"h", "H", ""},
     {"j", "J", ""}, {"k", "K", ""}, {"l", "L", ""}, {";", ":", ""}, {"'", "@", ""}, {"#", "~", ""}},
    {{"\\", "|", ""}, {"z", "Z", ""}, {"x", "X", ""}, {"c", "C", ""}, {"v", "V", ""}, {"b", "B", ""},
     {"n", "N", ""}, {"m", "M", "\xb5"}, {",", "<", ""}, {".", ">", ""}, {"/", "?", ""}},
};

constexpr NationalRows kUS = {
    {{"`", "~", ""}, {"1", "!", ""}, {"2", "@", ""}, {"3", "#", ""}, {"4", "$", ""}, {"5", "%", ""},
     {"6", "^", ""}, {"7", "&", ""}, {"8", "*", ""}, {"9", "(", ""}, {"0", ")", ""}, {"-", "_", ""}, {"=", "+", ""}},
    {{"q", "Q", ""}, {"w", "W", ""}, {"e", "E", ""}, {"r", "R", ""}, {"t", "T", ""}, {"y", "Y", ""},
     {"u", "U", ""}, {"i", "I", ""}, {"o", "O", ""}, {"p", "P", ""}, {"[", "{", ""}, {"]", "}", ""}},
    {{"a", "A", "\xe1"}, {"s", "S", ""}, {"d", "D", ""}, {"f", "F", ""}, {"g", "G", ""}, {"h", "H", ""},
     {"j", "J", ""}, {"k", "K", ""}, {"l", "L", ""}, {";", ":", ""}, {"'", "@", ""}, {"#", "~", ""}},
    {{"\\", "|", ""}, {"z", "Z", ""}, {"x", "X", ""}, {"c", "C", ""}, {"v", "V", ""}, {"b", "B", ""},
     {"n", "N", ""}, {"m", "M", "\xb5"}, {",", "<", ""}, {".", ">", ""}, {"/", "?", ""}},
};

// The second entry of row 1 has an empty letter: CreateStyleLayout gives that key its caption and
// letter value after the layout is built.
constexpr NationalRows kFrench = {
    {{"\xb2", "\xb3", ""}, {"", "1", ""}, {"\xe9", "2", "~"}, {"\"", "3", "#"}, {"'", "4", "{"},
     {"(", "5", "["}, {"-", "6", "|"}, {"\xe8", "7", "`"}, {"_", "8", "\\"}, {"\xe7", "9", "^"},
     {"\xe0", "0", "@"}, {")", "\xb0", "]"}, {"=", "+", "}"}},
    {{"a", "A", ""}, {"z", "Z", ""}, {"e", "E", "\x9c"}, {"r", "R", ""}, {"t", "T", ""}, {"y", "Y", ""},
     {"u", "U", ""}, {"i", "I", ""}, {"o", "O", ""}, {"p", "P", ""}, {"^", "\xa8", ""}, {"$", "\xa3", "\xa4"}},
    {{"q", "Q", ""}, {"s", "S", ""}, {"d", "D", ""}, {"f", "F", ""}, {"g", "G", ""}, {"h", "H", ""},
     {"j", "J", ""}, {"k", "K", ""}, {"l", "L", ""}, {"m", "M", ""}, {"\xf9", "%", ""}, {"*", "\xb5", ""}},
    {{"<", ">", ""}, {"w", "W", ""}, {"x", "X", ""}, {"c", "C", ""}, {"v", "V", ""}, {"b", "B", ""},
     {"n", "N", ""}, {",", "?", ""}, {";", ".", ""}, {":", "/", ""}, {"!", "\xa7", ""}},
};

// The alphabet and typewriter keys: (row, letter, shift) of each style, AltR of each, AltL of both.
struct AlphaKey
{
    // The row numbers run from 0 to 2; alphabet() puts its caption keys in row 3, after them.
    int simpleRow;
    const char* simpleLetter;
    const char* simpleShift;
    int typewriterRow;
    const char* typewriterLetter;
    const char* typewriterShift;
    const char* simpleAltR;
    const char* typewriterAltR;
    const char* altL;
};

// From these 31 entries the simple rows get 10, 10 and 11 keys and the typewriter rows 11, 11 and
// 9; entries with the same row keep their order.
constexpr AlphaKey kAlphaKeys[31] = {
    {0, "a", "A", 0, "q", "Q", "@", "@", "!"},
    {0, "b", "B", 0, "w", "W", "\xdf", "\\", "\""},
    {0, "c", "C", 0, "e", "E", "\xf2", "\xf2", "$"},
    {0, "d", "D", 0, "r", "R", "\xf3", "\xf3", "&"},
    {0, "e", "E", 0, "t", "T", "\xc0", "\xc0", "/"},
    {0, "f", "F", 0, "z", "Z", "\xc1", "\xc1", "("},
    {0, "g", "G", 0, "u", "U", "\xc2", "\xc2", ")"},
    {0, "h", "H", 0, "i", "I", "\xc3", "\xc3", "["},
    {0, "i", "I", 0, "o", "O", "\xc5", "\xc5", "]"},
    {0, "j", "J", 0, "p", "P", "\xe0", "\xe0", "{"},
    {1, "k", "K", 0, "\xfc", "\xdc", "\xe1", "\xe1", "}"},
    {1, "l", "L", 1, "a", "A", "\xe2", "\xe2", "="},
    {1, "m", "M", 1, "s", "S", "\xe3", "\xe3", "\xdf"},
    {1, "n", "N", 1, "d", "D", "\xe5", "\xe5", "?"},
    {1, "o", "O", 1, "f", "F", "\xd1", "\xd1", "0"},
    {1, "p", "P", 1, "g", "G", "\xc8", "\xc8", "1"},
    {1, "q", "Q", 1, "h", "H", "\xc9", "\xc9", "2"},
    {1, "r", "R", 1, "j", "J", "\xca", "\xca", "3"},
    {1, "s", "S", 1, "k", "K", "\xcb", "\xcb", "4"},
    {1, "t", "T", 1, "l", "L", "\xe8", "\xe8", "5"},
    {2, "u", "U", 1, "\xf6", "\xd6", "\xe9", "\xe9", "6"},
    {2, "v", "V", 1, "\xe4", "\xc4", "\xea", "\xea", "7"},
    {2, "w", "W", 2, "y", "Y", "\\", "\xeb", "8"},
    {2, "x", "X", 2, "x", "X", "\xcc", "\xcc", "9"},
    {2, "y", "Y", 2, "c", "C", "\xcd", "\xcd", "+"},
    {2, "z", "Z", 2, "v", "V", "\xce", "\xce", "*"},
    {2, "\xe4", "\xc4", 2, "b", "B", "\xcf", "\xcf", "#"},
    {2, "\xf6", "\xd6", 2, "n", "N", "\xec", "\xec", "-"},
    {2, "\xfc", "\xdc", 2, "m", "M", "\xed", "\xed", "<"},
    {2, ",", ";", 2, ",", ";", "\xee", "\xee", ">"},
    {2, ".", ":", 2, ".", ":", "\xef", "\xef", "|"},
};

// (Letter, Shift, AltR, AltL) of the two number pads' first two rows.
constexpr const char* kNumberKeys[10][4] = {
    {"1", "1", ".", "!"}, {"2", "2", ",", "\""}, {"3", "3", "0", "{"}, {"4", "4", "0", "}"}, {"5", "5", "0", "/"},
    {"6", "6", "0", "("}, {"7", "7", "0", ")"},  {"8", "8", "0", "["}, {"9", "9", "0", "]"}, {"0", "0", "0", "&"},
};
// clang-format on

constexpr TColor kGrey = 10855845;      // RGB(165, 165, 165)
constexpr TColor kLightGrey = 15132390; // RGB(230, 230, 230)

// The key captions that are words of the user interface.
AnsiString uiText(const char* text)
{
    // QCoreApplication::translate looks the German caption up under the context TLetterPanel and
    // returns the caption itself when no translation is loaded; unicodeToAnsi then makes it the
    // AnsiString the factory takes.
    return unicodeToAnsi(QCoreApplication::translate("TLetterPanel", text));
}

} // namespace

namespace {

// Builds one style's rows into a new layout with keys from the factory.
class StyleBuilder
{
public:
    explicit StyleBuilder(const LetterFactory& factory)
        : m_layout(std::make_unique<TLetterLineModel>())
        , m_factory(factory)
    {
        // m_factory is a copy, so pointing its Lines at the new layout leaves the caller's factory
        // as it was.
        m_factory.Lines = m_layout.get();
    }

    // Rows are appended after any rows already there; each style method calls this once, first, so
    // its row numbers start at 0.
    void addRows(int count)
    {
        for (int r = 0; r < count; ++r)
            m_layout->AddLine();
    }

    // The layout takes ownership of the key; the returned pointer lets a caller set more fields on
    // the key after it is in its row, as national() does for the font size of two keys.
    TLetterModel* add(int row, std::unique_ptr<TLetterModel> key)
    {
        TLetterModel* added = key.get();
        m_layout->AddLetter(row, std::move(key));
        return added;
    }

    void alphabet(bool simple);
    void numbers(bool floats);
    void national(const NationalRows& rows);

    // Hands the layout over and leaves the builder holding nil, so it is called once, after all
    // keys are added.
    std::unique_ptr<TLetterLineModel> take()
    {
        return std::move(m_layout);
    }

private:
    std::unique_ptr<TLetterLineModel> m_layout;
    LetterFactory m_factory;
};

// Lays out four rows: the alphabet keys in rows 0 to 2, using the chosen style's columns of
// kAlphaKeys, then the caption keys in row 3, five for the simple style and six for the typewriter
// style, with Enter last.
void StyleBuilder::alphabet(bool simple)
{
    const LetterFactory& f = m_factory;
    addRows(4);
    for (const AlphaKey& k : kAlphaKeys) {
        if (simple)
            add(k.simpleRow, f.CreateLetter(k.simpleLetter, k.simpleShift, k.simpleAltR, k.altL));
        else
            add(k.typewriterRow, f.CreateLetter(k.typewriterLetter, k.typewriterShift, k.typewriterAltR, k.altL));
    }
    add(3, f.CreateCaptionLetter(uiText("Korrektur"), "", ltBackSpace));
    add(3, f.CreateCaptionLetter(uiText("Umschalt"), "", ltShift));
    add(3, f.CreateCaptionLetter(uiText("Leer"), " ", ltSpace));
    add(3, f.CreateCaptionLetter(uiText("Alt L"), "", ltAltL));
    add(3, f.CreateCaptionLetter(uiText("Alt Gr"), "", ltAltR));
    if (!simple)
        add(3, f.CreateCaptionLetter(uiText("Eingabe"), "", ltEnter));
}

// Lays out three rows: digits 1 to 5 in row 0 and 6 to 0 in row 1, by i / 5 (i = 7, the key "8",
// goes to row 1), then row 2 with the float keys when asked and Backspace last.
void StyleBuilder::numbers(bool floats)
{
    const LetterFactory& f = m_factory;
    addRows(3);
    for (int i = 0; i < 10; ++i)
        add(i / 5, f.CreateLetter(kNumberKeys[i][0], kNumberKeys[i][1], kNumberKeys[i][2], kNumberKeys[i][3]));
    if (floats) {
        add(2, f.CreateLetter(".", ".", ".", "."));
        add(2, f.CreateLetter(",", ",", ",", ","));
        add(2, f.CreateLetter("E", "E", "E", "E"));
    }
    add(2, f.CreateCaptionLetter(uiText("Korrektur"), "", ltBackSpace));
}

// Lays out six rows: function keys in row 0, the four character rows in rows 1 to 4 between the
// keys around them, and in row 5 the modifier and space keys followed by six more key-code keys.
void StyleBuilder::national(const NationalRows& rows)
{
    const LetterFactory& f = m_factory;
    addRows(6);

    // Always sets the colour; a picture index of -1, the default, leaves the key's picture fields
    // as the factory made them, and size applies only together with a picture.
    auto withLook =
        [](std::unique_ptr<TLetterModel> key, TColor color, int picture = -1, TKwLPImageType size = TKwLPIT_16) {
            key->Color = color;
            if (picture >= 0) {
                key->InternalGlyphIndex = picture;
                key->InternalGlyphSize = size;
            }
            return key;
        };
    auto characters = [&](int row, const CharKey* keys, int count) {
        for (int i = 0; i < count; ++i)
            add(row, f.CreateLetter(keys[i].letter, keys[i].shift, keys[i].altR, ""));
    };

    add(0, withLook(f.CreateCaptionLetter(uiText("ESC"), "", ltESC), kGrey));
    // F1 gets key code 111 + 1 = 112 and F12 gets 123; the caption is "F" followed by the number.
    for (int n = 1; n <= 12; ++n)
        add(0, withLook(f.CreateKeyCodeLetter("F" + std::to_string(n), 111 + n), kGrey));
    add(0, withLook(f.CreateKeyCodeLetter("", 44), kGrey, 29));

    characters(1, rows.row1, 13);
    add(1, withLook(f.CreateCaptionLetter("", "", ltBackSpace), kGrey, 19));

    add(2, withLook(f.CreateCaptionLetter("", "", ltTab), kGrey, 26));
    characters(2, rows.row2, 12);
    // Enter is the only key here whose picture is taken at TKwLPIT_32; every other picture uses
    // the default size.
    add(2, withLook(f.CreateCaptionLetter("", "", ltEnter), kGrey, 44, TKwLPIT_32));

    add(3, withLook(f.CreateKeyCodeLetter("", 36), kGrey, 30));
    characters(3, rows.row3, 12);
    add(3, withLook(f.CreateKeyCodeLetter("", 35), kGrey, 31));

    // Shift and the row 5 modifiers get kLightGrey, the other coloured keys kGrey, and the last
    // two keys of row 5 clBtnFace.
    add(4, withLook(f.CreateCaptionLetter("", "", ltShift), kLightGrey, 27));
    characters(4, rows.row4, 11);
    // The two word captions are longer than a character: a smaller font keeps them on the key.
    add(4, withLook(f.CreateKeyCodeLetter(uiText("Entf"), 46), kGrey))->LetterFontSize = f.FontSize - 2;
    // Both word keys get the factory's FontSize minus 2, set through the pointer that add returns.
    add(4, withLook(f.CreateKeyCodeLetter(uiText("Einf"), 45), kGrey))->LetterFontSize = f.FontSize - 2;

    // Only the keys passed through wide get a WidthScale here: 2 for the three modifiers and 4 for
    // Space.
    auto wide = [](std::unique_ptr<TLetterModel> key, int scale) {
        key->WidthScale = scale;
        return key;
    };
    add(5, wide(withLook(f.CreateCaptionLetter(uiText("Strg"), "", ltControl), kLightGrey), 2));
    add(5, wide(withLook(f.CreateCaptionLetter(uiText("Alt L"), "", ltAltL), kLightGrey), 2));
    add(5, wide(f.CreateCaptionLetter(uiText("Leer"), " ", ltSpace), 4));
    add(5, wide(withLook(f.CreateCaptionLetter(uiText("Alt Gr"), "", ltAltR), kLightGrey), 2));
    // These four keys come from CreateGlyphKeyCodeLetter and get no colour or width here.
    add(5, f.CreateGlyphKeyCodeLetter(37, 19));
    add(5, f.CreateGlyphKeyCodeLetter(39, 20));
    add(5, f.CreateGlyphKeyCodeLetter(38, 21));
    add(5, f.CreateGlyphKeyCodeLetter(40, 22));
    add(5, withLook(f.CreateKeyCodeLetter("", 33), clBtnFace, 5));
    add(5, withLook(f.CreateKeyCodeLetter("", 34), clBtnFace, 7));
}

} // namespace

// A style outside the cases returns the builder's layout with no rows added; lpsOwner returns nil,
// and the builder's unused layout is freed with it.
std::unique_ptr<TLetterLineModel> CreateStyleLayout(TLetterPanelStyle style, const LetterFactory& factory)
{
    StyleBuilder b(factory);
    switch (style) {
    case lpsOwner:
        return nullptr;
    case lpsSimple:
    case lpsTypewriter:
        b.alphabet(style == lpsSimple);
        break;
    case lpsIntegerNumbersOnly:
    case lpsFloatNumbersOnly:
        b.numbers(style == lpsFloatNumbersOnly);
        break;
    case lpsStandardGerman:
        b.national(kGerman);
        break;
    case lpsStandardUK:
        b.national(kUK);
        break;
    case lpsStandardUS:
        b.national(kUS);
        break;
    case lpsStandardFrench:
        b.national(kFrench);
        break;
    }
    // The caption fixes reach keys through GetLetter(row, column), with columns counted from 0 in
    // the order the keys were added: German (1, 6) is kGerman.row1[6], the "6" key with Shift "&",
    // and UK and US (1, 7) is their "7" key.
    std::unique_ptr<TLetterLineModel> layout = b.take();
    // "&" alone would mark an accelerator on a key: the caption doubles it.
    switch (style) {
    case lpsStandardGerman:
        layout->GetLetter(1, 6)->ShiftCaption = "&&";
        break;
    case lpsStandardUK:
    case lpsStandardUS:
        layout->GetLetter(1, 7)->ShiftCaption = "&&";
        break;
    case lpsStandardFrench: {
        TLetterModel* ampersand = layout->GetLetter(1, 1);
        // The letter value stays a single "&" while only the caption is doubled.
        ampersand->Caption = "&&";
        ampersand->LetterValue = "&";
        break;
    }
    default:
        break;
    }
    return layout;
}
