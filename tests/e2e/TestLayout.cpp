/*
 * Builds a fixed test layout from the kRows table on a letter panel it owns and saves it as a
 * layout file. Keys are found again by their table name. The table covers plain, modifier,
 * multi-character, Unicode and key-code keys, with shift and AltGr values on some.
 */
#include "TestLayout.h"

#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"

namespace e2e {

namespace {

struct KeyDefinition
{
    const char* name;
    TLetterType type = ltSimpleKey;
    // Windows-1252 bytes, as layout files hold them.
    const char* value = "";
    const char* shiftValue = "";
    const char* altRValue = "";
    // Stays 0 except on the ltKeyCodeOnly keys; it is still passed to SetVirtualKeyCode for every
    // key.
    std::uint8_t keyCode = 0;
    const char* actionName = "";
};

// clang-format off
const KeyDefinition kRows[][10] = {
    {
        {"a", ltSimpleKey, "a", "A"},
        {"b", ltSimpleKey, "b", "B"},
        {"c", ltSimpleKey, "c", "C"},
        {"h", ltSimpleKey, "h", "H"},
        {"l", ltSimpleKey, "l", "L"},
        {"o", ltSimpleKey, "o", "O"},
        {"q", ltSimpleKey, "q", "Q", "@"},
        {"e", ltSimpleKey, "e", "E", "\x80"},
        {"ü", ltSimpleKey, "\xFC", "\xDC"},
        {"€", ltSimpleKey, "\x80", "\x80"},
    },
    {
        {"Shift", ltShift},
        {"AltGr", ltAltR},
        {"Control", ltControl},
        {"AltL", ltAltL},
        {"Space", ltSpace, " ", " "},
        {"Tab", ltTab},
        {"Enter", ltEnter},
        {"BackSpace", ltBackSpace},
    },
    {
        {"multi", ltMultipleSimpleKeys, "Hallo Welt!"},
        {"unicode", ltUniCodeKey, "$0048;$00E4;$20AC;$0167;$D83D;$DE00"},
        {"Home", ltKeyCodeOnly, "", "", "", 36},
        {"End", ltKeyCodeOnly, "", "", "", 35},
        {"keycodes", ltMultipleKeyCodes, "", "", "", 0, "2341420d"},
        {"ł", ltUniCodeKey, "$0142"},
        {"łŧ€æđ", ltUniCodeKey, "$0142;$0167;$20AC;$00E6;$0111"},
    },
};
// clang-format on

} // namespace

TestLayout::TestLayout()
    : m_panel(std::make_unique<TLetterPanel>())
{
    TLetterLineModel* model = m_panel->LetterLineModel();
    // The panel starts with a generated layout (and no key controls yet); this one replaces it.
    model->SetRowCount(0);
    model->SetColCount(0);
    for (const auto& row : kRows) {
        const int line = model->AddLine();
        for (const KeyDefinition& definition : row) {
            // A row shorter than 10 leaves trailing default slots whose name is null. The second
            // row stops after its 8 keys and the third after 7, while the first fills all 10 and
            // ends with the loop.
            if (!definition.name)
                break;
            auto key = std::make_unique<TLetterModel>();
            key->LetterType = definition.type;
            key->LetterValue = definition.value;
            key->ShiftValue = definition.shiftValue;
            key->AltRValue = definition.altRValue;
            // The Control state gets the plain value.
            key->ControlValue = definition.value;
            key->ActionName = definition.actionName;
            key->SetVirtualKeyCode(definition.keyCode);
            // A Unicode key's captions are read as the notation: they must hold valid notation.
            const std::string caption = definition.type == ltUniCodeKey ? std::string(definition.value)
                                        : *definition.value && definition.type == ltSimpleKey
                                            ? std::string(definition.value)
                                            : QString::fromUtf8(definition.name).toLatin1().toStdString();
            // For example, "unicode" takes its notation as caption and "a" takes its value bytes.
            // "Space" is not a simple key, so it takes its name converted to Latin-1.
            key->Caption = key->ShiftCaption = key->AltLCaption = key->AltRCaption = key->ControlCaption = caption;
            key->Lines = model;
            // Names in the table are unique. The pointer stays valid after the move, because the
            // model then owns the same object.
            m_keys.insert(QString::fromUtf8(definition.name), key.get());
            model->AddLetter(line, std::move(key));
        }
    }
}

TestLayout::~TestLayout() = default;

bool TestLayout::save(const QString& fileName) const
{
    TOXLayoutOptionContainer options;
    return SaveLayoutFile(fileName, options, *m_panel);
}

TLetterModel* TestLayout::key(const QString& name) const
{
    return m_keys.value(name);
}

const TLetterLineModel& TestLayout::model() const
{
    return *m_panel->LetterLineModel();
}

} // namespace e2e
