/*
 * Describes a layout key to the persistence layer and gives the key its computed and owned state.
 * The class info built in staticClassInfo lists the published entries; VirtualKeyCode and
 * LetterGlyph go through accessor pairs, and Line is computed from the owning layout.
 * VirtualKeyCode derives the code from LetterType and, for a one-character simple key, from a
 * keymap. SaveToStream writes the scalar entries and then, when present, a nested bitmap block as
 * hex. LoadFromStream reads the same shape back through loadPicture. WeakReference lazily creates
 * a non-owning shared_ptr whose weak copies expire with the key.
 */
#include "layout/TLetterModel.h"

#include "layout/TLetterLineModel.h"
#include "persistence/AsciiCase.h"
#include "persistence/ClassInfoBuilder.h"
#include "persistence/HexText.h"
#include "persistence/TClassSaveStream.h"
#include "persistence/Windows1252.h"
#include "platform/FixedUsKeyMap.h"
#include "platform/KeyMap.h"

namespace {

// Adapters that let the class info expose SaveToStream and LoadFromStream as named methods on a
// TObject; both assume self is a TLetterModel.
void saveToStreamMethod(TObject* self, TClassSaveStream& stream)
{
    static_cast<TLetterModel*>(self)->SaveToStream(stream);
}

bool loadFromStreamMethod(TObject* self, TClassSaveStream& stream)
{
    return static_cast<TLetterModel*>(self)->LoadFromStream(stream);
}

// The kinds a key block holds: no objects, methods, interfaces or other kinds.
constexpr TTypeKinds kKeyEntryKinds{
    tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkWChar, tkLString, tkWString, tkInt64};

} // namespace

// Built once, on first call, so the LetterGlyph property below can name its type.
const TTypeInfo& TypeInfo_TBitmap()
{
    static const TTypeInfo info = ClassTypeInfo("TBitmap", TBitmap::staticClassInfo());
    return info;
}

const TClassInfo& TLetterModel::staticClassInfo()
{
    // VirtualKeyCode is published through its getter and setter. Writing it stores the computed
    // code, and reading it stores into m_virtualKeyCode. LetterGlyph is published through
    // accessors that take over the assigned bitmap.
    static const TClassInfo info =
        TClassInfoBuilder<TLetterModel>("TLetterModel", TPersistent::staticClassInfo())
            .field<&TLetterModel::Caption>("Caption", TypeInfo_string())
            .field<&TLetterModel::LetterValue>("LetterValue", TypeInfo_string())
            .field<&TLetterModel::ShiftCaption>("ShiftCaption", TypeInfo_string())
            .field<&TLetterModel::ShiftValue>("ShiftValue", TypeInfo_string())
            .field<&TLetterModel::AltLCaption>("AltLCaption", TypeInfo_string())
            .field<&TLetterModel::AltLValue>("AltLValue", TypeInfo_string())
            .field<&TLetterModel::AltRCaption>("AltRCaption", TypeInfo_string())
            .field<&TLetterModel::AltRValue>("AltRValue", TypeInfo_string())
            .field<&TLetterModel::ControlCaption>("ControlCaption", TypeInfo_string())
            .field<&TLetterModel::ControlValue>("ControlValue", TypeInfo_string())
            .property<&TLetterModel::VirtualKeyCode, &TLetterModel::SetVirtualKeyCode>("VirtualKeyCode",
                                                                                       TypeInfo_Byte())
            .field<&TLetterModel::LetterType>("LetterType", TypeInfo_TLetterType())
            .field<&TLetterModel::LetterColor>("LetterColor", TypeInfo_TColor())
            .field<&TLetterModel::LetterFontName>("LetterFontName", TypeInfo_string())
            .field<&TLetterModel::LetterFontSize>("LetterFontSize", TypeInfo_Integer())
            .field<&TLetterModel::LetterFontStyle>("LetterFontStyle", TypeInfo_TFontStyles())
            .field<&TLetterModel::WidthScale>("WidthScale", TypeInfo_Integer())
            .field<&TLetterModel::Color>("Color", TypeInfo_TColor())
            .field<&TLetterModel::InternalGlyphSize>("InternalGlyphSize", TypeInfo_TKwLPImageType())
            .field<&TLetterModel::InternalGlyphIndex>("InternalGlyphIndex", TypeInfo_Integer())
            .field<&TLetterModel::ActionName>("ActionName", TypeInfo_string())
            .readOnly<&TLetterModel::Line>("Line", TypeInfo_Integer())
            .field<&TLetterModel::Lines>("Lines", TypeInfo_TLetterLineModel())
            .property<&TLetterModel::letterGlyphProperty, &TLetterModel::setLetterGlyphProperty>("LetterGlyph",
                                                                                                 TypeInfo_TBitmap())
            .method<&saveToStreamMethod>("SaveToStream")
            .method<&loadFromStreamMethod>("LoadFromStream")
            .blankCreatable()
            .build();
    return info;
}

TLetterModel::TLetterModel() = default;

// Overrides the member initializers only for these four fields; every other member keeps its
// initializer.
TLetterModel::TLetterModel(BlankTag)
    : LetterType(ltNone)
    , WidthScale(0)
    , Color(0)
    , InternalGlyphIndex(0)
{}

std::unique_ptr<TLetterModel> TLetterModel::createBlank()
{
    // Plain new, because make_unique cannot reach the private constructor.
    return std::unique_ptr<TLetterModel>(new TLetterModel(BlankTag{}));
}

TLetterModel::~TLetterModel() = default;

std::weak_ptr<TLetterModel> TLetterModel::WeakReference() const
{
    // The deleter does nothing, so the shared_ptr never frees the key. m_lifetime dies with the
    // key, which expires every weak copy, and it is mutable so that a const key can create it.
    if (!m_lifetime)
        m_lifetime = std::shared_ptr<TLetterModel>(const_cast<TLetterModel*>(this), [](TLetterModel*) {});
    return m_lifetime;
}

std::uint8_t TLetterModel::VirtualKeyCode() const
{
    // With a value of two or more bytes, only ltKeyCodeOnly reports its stored code. For example,
    // "ab" on an ltSimpleKey gives 0 without consulting any keymap.
    if (LetterValue.size() > 1)
        return LetterType == ltKeyCodeOnly ? m_virtualKeyCode : 0;
    switch (LetterType) {
    case ltSimpleKey: {
        // One byte: it is converted from Windows-1252 to Unicode and looked up in the layout's
        // keymap, or in the fixed US keymap when the key has no Lines.
        if (LetterValue.empty())
            return 0;
        // A character the keymap lacks gives 255 (the low byte of VkKeyScan's -1), which files hold.
        const KeyMap& keyMap = Lines ? Lines->CharacterKeyMap() : fixedUsKeyMap();
        const std::optional<CharacterKey> key =
            keyMap.keyForCharacter(windows1252ToUnicode(static_cast<unsigned char>(LetterValue[0])));
        return key ? key->vk : 255;
    }
    case ltShift:
        return 16;
    case ltAltL:
        return 164;
    case ltAltR:
        return 165;
    case ltControl:
        return 17;
    case ltTab:
        return 9;
    case ltEnter:
        return 13;
    case ltSpace:
        return 32;
    case ltBackSpace:
        return 8;
    case ltESC:
        return 27;
    case ltKeyCodeOnly:
        return m_virtualKeyCode;
    // Types not listed here, ltNone included, give 0.
    default:
        return 0;
    }
}

void TLetterModel::SetVirtualKeyCode(std::uint8_t code)
{
    // Only stored. VirtualKeyCode reports it only for ltKeyCodeOnly, so a code loaded onto another
    // type is kept, and StoredVirtualKeyCode still shows it.
    m_virtualKeyCode = code;
}

std::int32_t TLetterModel::Line() const
{
    return Lines ? Lines->LineOfLetter(this) : -1;
}

void TLetterModel::SetLetterGlyph(std::unique_ptr<TBitmap> glyph)
{
    // Any previous bitmap is freed here.
    m_letterGlyph = std::move(glyph);
}

void TLetterModel::SetInternalGlyphIndex(std::int32_t index)
{
    // Only the step from a built-in index (0 or above) to none drops the bitmap. 3 to -1 resets
    // it, while -1 to -2 and 3 to 5 keep it.
    if (InternalGlyphIndex >= 0 && index < 0)
        m_letterGlyph.reset();
    InternalGlyphIndex = index;
}

std::unique_ptr<TBitmap> TLetterModel::TakeLetterGlyph()
{
    // Leaves the key without a bitmap.
    return std::move(m_letterGlyph);
}

void TLetterModel::setLetterGlyphProperty(TBitmap* glyph)
{
    // Assigning the bitmap the key already holds is ignored, so it is not freed while still in
    // use; assigning nil frees the current one.
    if (glyph != m_letterGlyph.get())
        m_letterGlyph.reset(glyph);
}

void TLetterModel::SaveToStream(TClassSaveStream& stream) const
{
    stream.BeginClass(*this);
    // Entries of other kinds, such as Lines and LetterGlyph, are left out of this pass.
    stream.WritePropertiesOfKinds(*this, kKeyEntryKinds);
    // A key with a built-in index keeps its rendered bitmap out of the file. The bitmap block
    // holds its own properties, a binary header with the byte count, the bytes as hex text and a
    // footer.
    if (m_letterGlyph && InternalGlyphIndex < 0) {
        const TBitmap& bitmap = *m_letterGlyph;
        stream.BeginClass(bitmap);
        stream.WriteProperties(bitmap);
        const QByteArray& bmp = bitmap.SaveToBytes();
        stream.WriteBinHeader(bmp.size());
        stream.WriteString(BytesToHex(bmp));
        stream.WriteBinFooter();
        stream.EndClass(bitmap);
    }
    stream.EndClass(*this);
}

bool TLetterModel::LoadFromStream(TClassSaveStream& stream)
{
    if (!stream.ReadClassHeader(*this) || !stream.ReadPropertiesUntilForeign(this))
        return false;
    // The first word that is not an entry decides what follows. If it is "TBitmap", in any ASCII
    // case, a picture block follows. If it is empty, the key block just ends. Any other word fails
    // the read.
    const AnsiString word = stream.ReadWord();
    if (!sameTextAscii(word, "TBitmap"))
        return word.empty() && stream.ReadClassFooter();
    return loadPicture(stream) && stream.ReadClassFooter();
}

bool TLetterModel::loadPicture(TClassSaveStream& stream)
{
    // The block must open with '('. The bitmap's properties are read up to BINDATA, followed by
    // the binary header, hex text up to a quote, the footer, ')' and ';'.
    if (stream.NextNonBlank() != '(')
        return false;
    auto bitmap = std::make_unique<TBitmap>();
    if (!stream.ReadPropertiesUntil(bitmap.get(), "BINDATA"))
        return false;
    std::int32_t count = 0;
    if (!stream.ReadBinHeader(count))
        return false;
    QByteArray bytes;
    if (!HexToBytes(stream.ReadUntil('\''), bytes) || !bitmap->LoadFromBytes(bytes))
        return false;
    // The key takes the picture before the closing marks are checked, so it keeps the picture even
    // when the checks that follow fail.
    SetLetterGlyph(std::move(bitmap));
    return stream.ReadBinFooter() && stream.ExpectChar(')') && stream.ExpectChar(';');
}
