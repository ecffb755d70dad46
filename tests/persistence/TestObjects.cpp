/*
 * Defines the reflection data and stream code for the persistence tests' model classes: a bitmap,
 * a key model, a line model holding rows of keys, layout options, and helper classes covering
 * every property kind, list items and inheritance. Each staticClassInfo and TypeInfo_ accessor
 * builds its description once in a function-local static and returns a reference, so class-typed
 * properties can point at other classes' descriptions. saveLayout writes the options and then the
 * line model, one NEWLETTERLINE list per row, and keys carry an attached bitmap as a hex block
 * through their published SaveToStream and LoadFromStream. loadLayout reads in the same order but
 * also accepts text without the options block.
 */
#include "TestObjects.h"

#include "persistence/AsciiCase.h"
#include "persistence/ClassInfoBuilder.h"
#include "persistence/Exceptions.h"
#include "persistence/HexText.h"
#include "persistence/TClassSaveStream.h"

#include <QList>
#include <QtEndian>

namespace {

// Ordinals run from 0 to the identifier count minus one, one byte wide. The 20 TLetterType names
// give MaxValue 19, and an empty list would give -1.
TTypeInfo enumerationType(const char* name, std::vector<AnsiString> identifiers)
{
    TTypeInfo t;
    t.Kind = tkEnumeration;
    t.Name = name;
    t.OrdType = otUByte;
    t.MinValue = 0;
    // The size is taken before the vector is moved into Identifiers; reading it after the move
    // could see an emptied vector.
    t.MaxValue = static_cast<std::int64_t>(identifiers.size()) - 1;
    t.Identifiers = std::move(identifiers);
    return t;
}

TTypeInfo classType(const char* name, const TClassInfo& info)
{
    TTypeInfo t;
    t.Kind = tkClass;
    t.Name = name;
    // Only the address is stored, so info must outlive the type; the callers pass function-local
    // static class infos, which satisfy this.
    t.ClassType = &info;
    return t;
}

const TTypeInfo& TypeInfo_TBitmap()
{
    // Built on first call and then shared, so property registrations that refer to it all see the
    // same object.
    static const TTypeInfo info = classType("TBitmap", TestBitmap::staticClassInfo());
    return info;
}

const TTypeInfo& TypeInfo_TLetterLineModel()
{
    static const TTypeInfo info = classType("TLetterLineModel", TestLineModel::staticClassInfo());
    return info;
}

const TTypeInfo& TypeInfo_TChildObject()
{
    static const TTypeInfo info = classType("TChildObject", TestChildObject::staticClassInfo());
    return info;
}

// Published methods are called through these exact signatures by the list writer and reader.
void saveKeyToStream(TObject* self, TClassSaveStream& stream)
{
    // self must really be a TestLetterModel. Only the kinds in writtenKinds are written, which
    // leaves out the class-typed Lines and LetterGlyph.
    const auto& key = *static_cast<const TestLetterModel*>(self);
    stream.BeginClass(key);
    stream.WritePropertiesOfKinds(key, TestLetterModel::writtenKinds());
    // A glyph is written inline only when the key has one and no internal glyph index. The order
    // here (header, properties, binary header with the byte size, hex text, footer) is the order
    // loadKeyFromStream expects.
    if (key.letterGlyph() && key.m_internalGlyphIndex < 0) {
        const TestBitmap& glyph = *key.letterGlyph();
        stream.BeginClass(glyph);
        stream.WriteProperties(glyph);
        stream.WriteBinHeader(glyph.image().size());
        stream.WriteString(BytesToHex(glyph.image()));
        stream.WriteBinFooter();
        stream.EndClass(glyph);
    }
    stream.EndClass(key);
}

bool loadKeyFromStream(TObject* self, TClassSaveStream& stream)
{
    auto& key = *static_cast<TestLetterModel*>(self);
    // Properties are read until a word that is not a property of the key. That word then decides
    // between a plain footer and an embedded bitmap.
    if (!stream.ReadClassHeader(key) || !stream.ReadPropertiesUntilForeign(&key))
        return false;
    const AnsiString word = stream.ReadWord();
    // The comparison ignores ASCII case. Any word other than TBitmap succeeds only when it is
    // empty and a class footer follows, so an unknown embedded class fails the load.
    if (lowerAscii(word) != "tbitmap")
        return word.empty() && stream.ReadClassFooter();
    if (stream.NextNonBlank() != '(')
        return false;
    // The unique_ptr frees the glyph on each early return; ownership passes to the key only after
    // the hex decodes and the bytes pass the bitmap check.
    auto glyph = std::make_unique<TestBitmap>();
    if (!stream.ReadPropertiesUntil(glyph.get(), "BINDATA"))
        return false;
    std::int32_t count = 0;
    if (!stream.ReadBinHeader(count))
        return false;
    // The hex text runs up to the next quote; HexToBytes or loadFromBytes rejects text that is not
    // a well-formed bitmap.
    const AnsiString hex = stream.ReadUntil('\'');
    QByteArray image;
    if (!HexToBytes(hex, image) || !glyph->loadFromBytes(image))
        return false;
    key.setLetterGlyph(glyph.release());
    // The glyph is attached before the closing tokens are checked, so a load that fails here still
    // leaves the key owning the glyph.
    return stream.ReadBinFooter() && stream.ExpectChar(')') && stream.ExpectChar(';') && stream.ReadClassFooter();
}

} // namespace

const TTypeInfo& TypeInfo_TLetterType()
{
    // The list position is the ordinal, so ltSimpleKey is 1 and ltKeyCodeOnly is 14; layout text
    // stores the identifier itself, for example TLETTERTYPE(ltSimpleKey).
    static const TTypeInfo info = enumerationType("TLetterType",
                                                  {"ltNone",
                                                   "ltSimpleKey",
                                                   "ltMultipleSimpleKeys",
                                                   "ltUniCodeKey",
                                                   "ltMultipleUniCodeKeys",
                                                   "ltShift",
                                                   "ltAltL",
                                                   "ltAltR",
                                                   "ltControl",
                                                   "ltTab",
                                                   "ltEnter",
                                                   "ltSpace",
                                                   "ltBackSpace",
                                                   "ltESC",
                                                   "ltKeyCodeOnly",
                                                   "ltMultipleKeyCodes",
                                                   "ltAction",
                                                   "ltInternalAction",
                                                   "ltToggleAction",
                                                   "ltToggle"});
    return info;
}

const TTypeInfo& TypeInfo_TKwLPImageType()
{
    static const TTypeInfo info = enumerationType("TKwLPImageType", {"TKwLPIT_16", "TKwLPIT_32"});
    return info;
}

// --- TestBitmap ---------------------------------------------------------------------------------------

const TClassInfo& TestBitmap::staticClassInfo()
{
    // No properties are registered; the image bytes travel only through the binary block that
    // saveKeyToStream writes.
    static const TClassInfo info = TClassInfoBuilder<TestBitmap>("TBitmap", TPersistent::staticClassInfo()).build();
    return info;
}

bool TestBitmap::loadFromBytes(const QByteArray& image)
{
    // A valid image is at least 14 bytes, starts with BM, and holds its own total length as a
    // little-endian 32-bit value at offset 2. For makeImage(2, 2) that is 70. On any mismatch
    // m_image is left unchanged.
    if (image.size() < 14 || !image.startsWith("BM"))
        return false;
    if (qFromLittleEndian<quint32>(image.constData() + 2) != static_cast<quint32>(image.size()))
        return false;
    m_image = image;
    return true;
}

QByteArray TestBitmap::makeImage(int width, int height, int seed)
{
    // Each row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, and (15 + 3) / 4 * 4 =
    // 16.
    const int rowSize = (width * 3 + 3) / 4 * 4;
    const int pixelBytes = rowSize * height;
    // 54 bytes are the 14-byte file header plus the 40-byte info header. The array starts
    // zero-filled, so unset header fields and row padding stay 0.
    QByteArray bmp(54 + pixelBytes, '\0');
    char* d = bmp.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(static_cast<quint32>(bmp.size()), d + 2);
    qToLittleEndian<quint32>(54, d + 10);
    // The header fields written are the info-header size, width, height, one plane, 24 bits per
    // pixel and the pixel byte count; every other header field stays 0.
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(width, d + 18);
    qToLittleEndian<qint32>(height, d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(24, d + 28);
    qToLittleEndian<quint32>(static_cast<quint32>(pixelBytes), d + 34);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            char* px = d + 54 + y * rowSize + x * 3;
            // Each channel is derived from x, y and seed, so tests can build distinct,
            // reproducible images by changing the seed.
            px[0] = static_cast<char>((x * 37 + seed) & 0xFF);
            px[1] = static_cast<char>((y * 59 + seed * 3) & 0xFF);
            px[2] = static_cast<char>((x ^ y ^ seed) & 0xFF);
        }
    }
    return bmp;
}

// --- TestLetterModel ----------------------------------------------------------------------------------

const TClassInfo& TestLetterModel::staticClassInfo()
{
    using K = TestLetterModel;
    // Registration order matches the property order in oneKeyLayoutText. VirtualKeyCode goes
    // through its getter and setter, and Line is computed and read-only.
    static const TClassInfo info =
        TClassInfoBuilder<K>("TLetterModel", TPersistent::staticClassInfo())
            .field<&K::m_caption>("Caption", TypeInfo_string())
            .field<&K::m_letterValue>("LetterValue", TypeInfo_string())
            .field<&K::m_shiftCaption>("ShiftCaption", TypeInfo_string())
            .field<&K::m_shiftValue>("ShiftValue", TypeInfo_string())
            .field<&K::m_altLCaption>("AltLCaption", TypeInfo_string())
            .field<&K::m_altLValue>("AltLValue", TypeInfo_string())
            .field<&K::m_altRCaption>("AltRCaption", TypeInfo_string())
            .field<&K::m_altRValue>("AltRValue", TypeInfo_string())
            .field<&K::m_controlCaption>("ControlCaption", TypeInfo_string())
            .field<&K::m_controlValue>("ControlValue", TypeInfo_string())
            .property<&K::virtualKeyCode, &K::setVirtualKeyCode>("VirtualKeyCode", TypeInfo_Byte())
            .field<&K::m_letterType>("LetterType", TypeInfo_TLetterType())
            .field<&K::m_letterColor>("LetterColor", TypeInfo_TColor())
            .field<&K::m_letterFontName>("LetterFontName", TypeInfo_string())
            .field<&K::m_letterFontSize>("LetterFontSize", TypeInfo_Integer())
            .field<&K::m_letterFontStyle>("LetterFontStyle", TypeInfo_TFontStyles())
            .field<&K::m_widthScale>("WidthScale", TypeInfo_Integer())
            .field<&K::m_color>("Color", TypeInfo_TColor())
            .field<&K::m_internalGlyphSize>("InternalGlyphSize", TypeInfo_TKwLPImageType())
            .field<&K::m_internalGlyphIndex>("InternalGlyphIndex", TypeInfo_Integer())
            .field<&K::m_actionName>("ActionName", TypeInfo_string())
            .readOnly<&K::line>("Line", TypeInfo_Integer())
            .field<&K::m_lines>("Lines", TypeInfo_TLetterLineModel())
            .property<&K::letterGlyph, &K::setLetterGlyph>("LetterGlyph", TypeInfo_TBitmap())
            .method<&saveKeyToStream>("SaveToStream")
            .method<&loadKeyFromStream>("LoadFromStream")
            .blankCreatable()
            .build();
    return info;
}

std::unique_ptr<TestLetterModel> TestLetterModel::create()
{
    // Differs from createBlank only in these defaults: a simple key, width scale 1, clBtnFace and
    // internal glyph index -1, which lets saveKeyToStream write an attached glyph.
    auto key = createBlank();
    key->m_letterType = ltSimpleKey;
    key->m_widthScale = 1;
    key->m_color = clBtnFace;
    key->m_internalGlyphIndex = -1;
    return key;
}

std::unique_ptr<TestLetterModel> TestLetterModel::createBlank()
{
    return std::make_unique<TestLetterModel>();
}

TTypeKinds TestLetterModel::writtenKinds()
{
    // Only scalar and string kinds are listed; class kinds are absent, so the property writer
    // skips Lines and LetterGlyph.
    return {tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkWChar, tkLString, tkWString, tkInt64};
}

std::uint8_t TestLetterModel::virtualKeyCode() const
{
    // A value longer than one character yields the stored code for ltKeyCodeOnly and 0 for every
    // other type.
    if (m_letterValue.size() > 1)
        return m_letterType == ltKeyCodeOnly ? m_storedVirtualKeyCode : 0;
    switch (m_letterType) {
    case ltSimpleKey: {
        if (m_letterValue.empty())
            return 0;
        // ASCII letters are upper-cased first, so 'a' gives 65 like 'A'. Other single characters
        // give 255, and an empty value gives 0.
        const char c = asciiUpper(m_letterValue[0]);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')
            return static_cast<std::uint8_t>(c);
        return 255;
    }
    // The remaining types map to fixed codes; ltKeyCodeOnly returns whatever was stored, and
    // unlisted types give 0.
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
        return m_storedVirtualKeyCode;
    default:
        return 0;
    }
}

std::int32_t TestLetterModel::line() const
{
    // Returns -1 when the key has no owning line model. m_lines is set by loadLineModel after a
    // load.
    return m_lines ? m_lines->lineOfLetter(this) : -1;
}

// --- TestLineModel ------------------------------------------------------------------------------------

const TClassInfo& TestLineModel::staticClassInfo()
{
    using L = TestLineModel;
    // Only flags, the background colour and the margins are properties; rows are written by
    // saveLineModel as NEWLETTERLINE lists.
    static const TClassInfo info = TClassInfoBuilder<L>("TLetterLineModel", TPersistent::staticClassInfo())
                                       .field<&L::m_autoFill>("AutoFill", TypeInfo_Boolean())
                                       .field<&L::m_autoUpperCaption>("AutoUpperCaption", TypeInfo_Boolean())
                                       .field<&L::m_transparent>("Transparent", TypeInfo_Boolean())
                                       .field<&L::m_uniCode>("UniCode", TypeInfo_Boolean())
                                       .field<&L::m_backgroundColor>("BackgroundColor", TypeInfo_TColor())
                                       .field<&L::m_marginLeft>("MarginLeft", TypeInfo_Integer())
                                       .field<&L::m_marginTop>("MarginTop", TypeInfo_Integer())
                                       .field<&L::m_marginWidth>("MarginWidth", TypeInfo_Integer())
                                       .field<&L::m_marginHeight>("MarginHeight", TypeInfo_Integer())
                                       .build();
    return info;
}

TestLineModel::TestLineModel() = default;

std::int32_t TestLineModel::lineOfLetter(const TestLetterModel* key) const
{
    // Searches every row for the same pointer and returns the first matching row index, or -1 when
    // the key belongs to none.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (const auto& k : rows[r]) {
            if (k.get() == key)
                return static_cast<std::int32_t>(r);
        }
    }
    return -1;
}

std::size_t TestLineModel::keyCount() const
{
    // Counts keys over all rows; an empty model or empty rows add 0.
    std::size_t n = 0;
    for (const Row& row : rows)
        n += row.size();
    return n;
}

// --- TestLayoutOptions --------------------------------------------------------------------------------

const TClassInfo& TestLayoutOptions::staticClassInfo()
{
    using O = TestLayoutOptions;
    static const TClassInfo info = TClassInfoBuilder<O>("TOXLayoutOptionContainer", TPersistent::staticClassInfo())
                                       .field<&O::m_actAsApplicationBar>("ActAsApplicationBar", TypeInfo_Boolean())
                                       .field<&O::m_align>("Align", TypeInfo_TAlign())
                                       .field<&O::m_aspectRatio>("AspectRatio", TypeInfo_Single())
                                       .build();
    return info;
}

void TestLayoutOptions::reset()
{
    // These values match the defaults written in oneKeyLayoutText; loadLayout uses them when the
    // text has no options block.
    m_aspectRatio = 0;
    m_align = alNone;
    m_actAsApplicationBar = false;
}

// --- layout text --------------------------------------------------------------------------------------

void saveLineModel(TClassSaveStream& stream, const TestLineModel& model)
{
    stream.BeginClass(model);
    stream.WriteProperties(model);
    for (const TestLineModel::Row& row : model.rows) {
        // The list writer receives non-owning pointers, while ownership stays with the row's
        // unique_ptrs.
        std::vector<TObject*> items;
        items.reserve(row.size());
        for (const auto& key : row)
            items.push_back(key.get());
        // Each row becomes its own NEWLETTERLINE list, so row boundaries survive saving.
        stream.WriteList(items, TestLetterModel::staticClassInfo(), "NEWLETTERLINE");
    }
    stream.EndClass(model);
}

void saveLayout(TClassSaveStream& stream, const TestLayoutOptions& options, const TestLineModel& model)
{
    // Options come first, which is the order loadLayout tries to read them.
    stream.WriteObject(options);
    saveLineModel(stream, model);
}

bool loadLineModel(TClassSaveStream& stream, TestLineModel& model)
{
    // Cleared first, so earlier rows never mix with loaded ones; a failed load may leave the rows
    // partly filled.
    model.rows.clear();
    if (!stream.ReadClassHeader(model) || !stream.ReadPropertiesUntilForeign(&model))
        return false;
    // An empty row is appended before each list attempt. The attempt that finds no further list
    // leaves one empty row behind, which pop_back removes: two lists grow rows to 3, and pop_back
    // leaves 2.
    model.rows.emplace_back();
    while (true) {
        // The row reference is fetched anew on each pass because emplace_back on rows may
        // reallocate and invalidate the previous one.
        TestLineModel::Row& row = model.rows.back();
        const bool ok =
            stream.ReadList(TestLetterModel::staticClassInfo(), "NEWLETTERLINE", [&row](std::unique_ptr<TObject> item) {
                // The cast assumes ReadList yields objects of the TLetterModel class passed to it.
                row.emplace_back(static_cast<TestLetterModel*>(item.release()));
            });
        // Any failure of ReadList ends the rows, so a broken list is caught only if the class
        // footer that follows then fails.
        if (!ok)
            break;
        model.rows.emplace_back();
    }
    model.rows.pop_back();
    if (!stream.ReadClassFooter())
        return false;
    for (TestLineModel::Row& row : model.rows) {
        for (auto& key : row) {
            // Keys get their back pointer only here, after the whole model is read, and a width
            // scale of zero or below becomes 1.
            key->m_lines = &model;
            if (key->m_widthScale <= 0)
                key->m_widthScale = 1;
        }
    }
    return true;
}

bool loadLayout(TClassSaveStream& stream, TestLayoutOptions& options, TestLineModel& model)
{
    // With an options header, a failure further on returns false without rewinding.
    if (stream.ReadClassHeader(options))
        return stream.ReadProperties(&options) && stream.ReadClassFooter() && loadLineModel(stream, model);
    // Without the header, the stream rewinds to its start and the text is read as a bare line
    // model, so that model must begin the stream.
    stream.Seek(0, soBeginning);
    if (!loadLineModel(stream, model))
        return false;
    options.reset();
    return true;
}

QByteArray oneKeyLayoutText()
{
    // The key has no glyph and index -1, so no TBitmap block appears.
    const QList<QByteArray> lines = {
        "TOXLAYOUTOPTIONCONTAINER(",
        "   ActAsApplicationBar=BOOLEAN(False);",
        "   Align=TALIGN(alNone);",
        "   AspectRatio=SINGLE(0);",
        "   ",
        " );TLETTERLINEMODEL(",
        "   AutoFill=BOOLEAN(True);",
        "   AutoUpperCaption=BOOLEAN(False);",
        "   Transparent=BOOLEAN(True);",
        "   UniCode=BOOLEAN(False);",
        "   BackgroundColor=TCOLOR(-16777201);",
        "   MarginLeft=INTEGER(0);",
        "   MarginTop=INTEGER(0);",
        "   MarginWidth=INTEGER(0);",
        "   MarginHeight=INTEGER(0);",
        "   NEWLETTERLINE(",
        "     TLETTERMODEL(",
        "       Caption=STRING('a');",
        "       LetterValue=STRING();",
        "       ShiftCaption=STRING();",
        "       ShiftValue=STRING();",
        "       AltLCaption=STRING();",
        "       AltLValue=STRING();",
        "       AltRCaption=STRING();",
        "       AltRValue=STRING();",
        "       ControlCaption=STRING();",
        "       ControlValue=STRING();",
        "       VirtualKeyCode=BYTE(0);",
        "       LetterType=TLETTERTYPE(ltSimpleKey);",
        "       LetterColor=TCOLOR(0);",
        "       LetterFontName=STRING();",
        "       LetterFontSize=INTEGER(0);",
        "       LetterFontStyle=TFONTSTYLES();",
        "       WidthScale=INTEGER(1);",
        "       Color=TCOLOR(-16777201);",
        "       InternalGlyphSize=TKWLPIMAGETYPE(TKwLPIT_16);",
        "       InternalGlyphIndex=INTEGER(-1);",
        "       ActionName=STRING();",
        "       ",
        "     );",
        "     ",
        "   );",
        "   ",
        " );",
    };
    // Lines are joined with CRLF and no line break follows the last one.
    return lines.join("\r\n");
}

// --- TestChildObject, TestAllKinds --------------------------------------------------------------------

const TClassInfo& TestChildObject::staticClassInfo()
{
    using C = TestChildObject;
    static const TClassInfo info = TClassInfoBuilder<C>("TChildObject", TPersistent::staticClassInfo())
                                       .field<&C::m_caption>("Caption", TypeInfo_string())
                                       .field<&C::m_size>("Size", TypeInfo_Integer())
                                       .build();
    return info;
}

// The child object is created with the object; Spare has no initializer here.
TestAllKinds::TestAllKinds()
    : m_child(std::make_unique<TestChildObject>())
{}

// Both bodies are empty; they exist only to be registered as methods.
void TestAllKinds::handleClick(TObject*)
{}

void TestAllKinds::handleOther(TObject*)
{}

void TestAllKinds::setStrict(const AnsiString& value)
{
    // Throws EConvertError before assigning, so a refused value leaves m_strict unchanged.
    if (value == "boom")
        throw EConvertError("Strict refuses boom");
    m_strict = value;
}

void TestAllKinds::setChecked(std::int32_t value)
{
    // Negative values throw before assigning, while 0 is accepted.
    if (value < 0)
        throw EConvertError("Checked refuses negative values");
    m_checked = value;
}

const TClassInfo& TestAllKinds::staticClassInfo()
{
    using A = TestAllKinds;
    // Registers one property for each type kind, plus two class-typed properties, a read-only one,
    // and a name containing a byte above 127.
    static const TClassInfo info = TClassInfoBuilder<A>("TAllKinds", TPersistent::staticClassInfo())
                                       .field<&A::m_text>("Text", TypeInfo_string())
                                       .field<&A::m_short>("Short", TypeInfo_ShortString())
                                       .field<&A::m_wide>("Wide", TypeInfo_WideString())
                                       .field<&A::m_name>("Name", TypeInfo_TComponentName())
                                       .field<&A::m_number>("Number", TypeInfo_Integer())
                                       .field<&A::m_big>("Big", TypeInfo_Int64())
                                       .field<&A::m_tiny>("Tiny", TypeInfo_ShortInt())
                                       .field<&A::m_byte>("Octet", TypeInfo_Byte())
                                       .field<&A::m_word>("Port", TypeInfo_Word())
                                       .field<&A::m_cardinal>("Unsigned", TypeInfo_Cardinal())
                                       .field<&A::m_letter>("Letter", TypeInfo_Char())
                                       .field<&A::m_wideLetter>("WideLetter", TypeInfo_WideChar())
                                       .field<&A::m_flag>("Flag", TypeInfo_Boolean())
                                       .field<&A::m_align>("Align", TypeInfo_TAlign())
                                       .field<&A::m_ratio>("Ratio", TypeInfo_Single())
                                       .field<&A::m_precise>("Precise", TypeInfo_Double())
                                       .field<&A::m_styles>("Styles", TypeInfo_TFontStyles())
                                       .field<&A::m_onClick>("OnClick", TypeInfo_TNotifyEvent())
                                       .field<&A::m_interface>("Intf", TypeInfo_IInterface())
                                       .field<&A::m_unknown>("Anything", TypeInfo_Unknown())
                                       .field<&A::m_variant>("Var", TypeInfo_Variant())
                                       .field<&A::m_hoehe>("H\xF6he", TypeInfo_Integer())
                                       .property<&A::strict, &A::setStrict>("Strict", TypeInfo_string())
                                       .property<&A::checked, &A::setChecked>("Checked", TypeInfo_Integer())
                                       .property<&A::child, &A::setChild>("Child", TypeInfo_TChildObject())
                                       .property<&A::spare, &A::setSpare>("Spare", TypeInfo_TChildObject())
                                       .readOnly<&A::count>("Count", TypeInfo_Integer())
                                       .method<&A::handleClick>("HandleClick")
                                       .method<&A::handleOther>("HandleOther")
                                       .build();
    return info;
}

// --- TestEmptyObject, TestListItem, TestDerivedItem ---------------------------------------------------

const TClassInfo& TestEmptyObject::staticClassInfo()
{
    // No properties at all, which gives the tests a class with nothing to write or read.
    static const TClassInfo info = TClassInfoBuilder<TestEmptyObject>("TEmpty", TPersistent::staticClassInfo()).build();
    return info;
}

const TClassInfo& TestListItem::staticClassInfo()
{
    using I = TestListItem;
    // Blank-creatable like TLetterModel, with one published method.
    static const TClassInfo info = TClassInfoBuilder<I>("TListItem", TPersistent::staticClassInfo())
                                       .field<&I::m_caption>("Caption", TypeInfo_string())
                                       .field<&I::m_size>("Size", TypeInfo_Integer())
                                       .method<&I::touch>("Touch")
                                       .blankCreatable()
                                       .build();
    return info;
}

std::unique_ptr<TestListItem> TestListItem::createBlank()
{
    return std::make_unique<TestListItem>();
}

void TestListItem::touch(TObject*)
{}

const TClassInfo& TestDerivedItem::staticClassInfo()
{
    using D = TestDerivedItem;
    // Registered with TestListItem's class info as its parent, and Extra is its only own field.
    static const TClassInfo info = TClassInfoBuilder<D>("TDerivedItem", TestListItem::staticClassInfo())
                                       .field<&D::m_extra>("Extra", TypeInfo_Integer())
                                       .build();
    return info;
}
