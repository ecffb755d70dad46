// TLetterPanel: the built-in layout styles. Texts are Windows-1252 bytes (the euro sign is \x80).
#include "layout/TLetterPanel.h"
#include "persistence/Windows1252.h"

#include <QCoreApplication>

struct CharKey
{
    const char* letter;
    const char* shift;
    const char* altR;
};

// The character keys of the four national layouts, rows 1 to 4 (13, 12, 12 and 11 keys).
struct NationalRows
{
    CharKey row1[13];
    CharKey row2[12];
    CharKey row3[12];
    CharKey row4[11];
};

namespace {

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
    return unicodeToAnsi(QCoreApplication::translate("TLetterPanel", text));
}

} // namespace

void TLetterPanel::emptyLayoutForNewKeys()
{
    // Controls built for the old keys stay until the next rebuild; their keys live as long.
    retireAllLetters();
    m_model->SetRowCount(0);
    m_model->SetColCount(0);
}

void TLetterPanel::addKey(int row, std::unique_ptr<TLetterModel> key)
{
    m_model->AddLetter(row, std::move(key));
}

void TLetterPanel::BuildStyleLayout()
{
    switch (m_style) {
    case lpsOwner:
        break;
    case lpsSimple:
    case lpsTypewriter: {
        const bool simple = m_style == lpsSimple;
        emptyLayoutForNewKeys();
        for (int r = 0; r < 4; ++r)
            m_model->AddLine();
        for (const AlphaKey& k : kAlphaKeys) {
            if (simple)
                addKey(k.simpleRow, CreateLetter(k.simpleLetter, k.simpleShift, k.simpleAltR, k.altL));
            else
                addKey(k.typewriterRow, CreateLetter(k.typewriterLetter, k.typewriterShift, k.typewriterAltR, k.altL));
        }
        addKey(3, CreateCaptionLetter(uiText("Korrektur"), "", ltBackSpace));
        addKey(3, CreateCaptionLetter(uiText("Umschalt"), "", ltShift));
        addKey(3, CreateCaptionLetter(uiText("Leer"), " ", ltSpace));
        addKey(3, CreateCaptionLetter(uiText("Alt L"), "", ltAltL));
        addKey(3, CreateCaptionLetter(uiText("Alt Gr"), "", ltAltR));
        if (!simple)
            addKey(3, CreateCaptionLetter(uiText("Eingabe"), "", ltEnter));
        ApplyFontToLetters(&font());
        break;
    }
    case lpsIntegerNumbersOnly:
    case lpsFloatNumbersOnly:
        emptyLayoutForNewKeys();
        for (int r = 0; r < 3; ++r)
            m_model->AddLine();
        for (int i = 0; i < 10; ++i)
            addKey(i / 5, CreateLetter(kNumberKeys[i][0], kNumberKeys[i][1], kNumberKeys[i][2], kNumberKeys[i][3]));
        if (m_style == lpsFloatNumbersOnly) {
            addKey(2, CreateLetter(".", ".", ".", "."));
            addKey(2, CreateLetter(",", ",", ",", ","));
            addKey(2, CreateLetter("E", "E", "E", "E"));
        }
        addKey(2, CreateCaptionLetter(uiText("Korrektur"), "", ltBackSpace));
        ApplyFontToLetters(&font());
        break;
    case lpsStandardGerman:
        BuildStandardGerman();
        break;
    case lpsStandardUK:
        BuildStandardUK();
        break;
    case lpsStandardUS:
        BuildStandardUS();
        break;
    case lpsStandardFrench:
        BuildStandardFrench();
        break;
    }
    if (OnSetInternalLayout)
        OnSetInternalLayout(this, m_style);
}

void TLetterPanel::buildStandardLayout(const NationalRows& rows)
{
    emptyLayoutForNewKeys();
    for (int r = 0; r < 6; ++r)
        m_model->AddLine();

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
            addKey(row, CreateLetter(keys[i].letter, keys[i].shift, keys[i].altR, ""));
    };

    addKey(0, withLook(CreateCaptionLetter(uiText("ESC"), "", ltESC), kGrey));
    for (int f = 1; f <= 12; ++f)
        addKey(0, withLook(CreateKeyCodeLetter("F" + std::to_string(f), 111 + f), kGrey));
    addKey(0, withLook(CreateKeyCodeLetter("", 44), kGrey, 29));

    characters(1, rows.row1, 13);
    addKey(1, withLook(CreateCaptionLetter("", "", ltBackSpace), kGrey, 19));

    addKey(2, withLook(CreateCaptionLetter("", "", ltTab), kGrey, 26));
    characters(2, rows.row2, 12);
    addKey(2, withLook(CreateCaptionLetter("", "", ltEnter), kGrey, 44, TKwLPIT_32));

    addKey(3, withLook(CreateKeyCodeLetter("", 36), kGrey, 30));
    characters(3, rows.row3, 12);
    addKey(3, withLook(CreateKeyCodeLetter("", 35), kGrey, 31));

    addKey(4, withLook(CreateCaptionLetter("", "", ltShift), kLightGrey, 27));
    characters(4, rows.row4, 11);
    auto entf = withLook(CreateKeyCodeLetter(uiText("Entf"), 46), kGrey);
    auto einf = withLook(CreateKeyCodeLetter(uiText("Einf"), 45), kGrey);
    TLetterModel* entfKey = entf.get();
    TLetterModel* einfKey = einf.get();
    addKey(4, std::move(entf));
    addKey(4, std::move(einf));

    auto wide = [](std::unique_ptr<TLetterModel> key, int scale) {
        key->WidthScale = scale;
        return key;
    };
    addKey(5, wide(withLook(CreateCaptionLetter(uiText("Strg"), "", ltControl), kLightGrey), 2));
    addKey(5, wide(withLook(CreateCaptionLetter(uiText("Alt L"), "", ltAltL), kLightGrey), 2));
    addKey(5, wide(CreateCaptionLetter(uiText("Leer"), " ", ltSpace), 4));
    addKey(5, wide(withLook(CreateCaptionLetter(uiText("Alt Gr"), "", ltAltR), kLightGrey), 2));
    addKey(5, CreateGlyphKeyCodeLetter(37, 19));
    addKey(5, CreateGlyphKeyCodeLetter(39, 20));
    addKey(5, CreateGlyphKeyCodeLetter(38, 21));
    addKey(5, CreateGlyphKeyCodeLetter(40, 22));
    addKey(5, withLook(CreateKeyCodeLetter("", 33), clBtnFace, 5));
    addKey(5, withLook(CreateKeyCodeLetter("", 34), clBtnFace, 7));

    ApplyFontToLetters(&font());
    entfKey->LetterFontSize = font().pointSize() - 2;
    einfKey->LetterFontSize = font().pointSize() - 2;
}

void TLetterPanel::BuildStandardGerman()
{
    buildStandardLayout(kGerman);
    m_model->GetLetter(1, 6)->ShiftCaption = "&&"; // "6": a single & would mark an accelerator
}

void TLetterPanel::BuildStandardUK()
{
    buildStandardLayout(kUK);
    m_model->GetLetter(1, 7)->ShiftCaption = "&&";
}

void TLetterPanel::BuildStandardUS()
{
    buildStandardLayout(kUS);
    m_model->GetLetter(1, 7)->ShiftCaption = "&&";
}

void TLetterPanel::BuildStandardFrench()
{
    buildStandardLayout(kFrench);
    TLetterModel* ampersand = m_model->GetLetter(1, 1);
    ampersand->Caption = "&&";
    ampersand->LetterValue = "&";
}
