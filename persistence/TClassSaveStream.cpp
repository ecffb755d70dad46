/*
 * Writes objects as layout text and prepares the stream for reading. When a file is opened in a
 * reading mode, the constructor passes refuseNonObjectText to TFileStream; that check throws
 * EFOpenError for a file that is too large, empty, or does not begin like a layout. Writing runs
 * WriteObject → BeginClass, WritePropertiesOfKinds, EndClass. Each published, writable property
 * becomes a NAME=TYPE(value); line, and a property that holds an object recurses into a nested
 * block. IndentLevel rises by 2 for each open block and sets the blanks written after each CR LF.
 * WriteList writes a named block of items and lets an item's published SaveToStream write it in
 * its own form.
 */
#include "persistence/TClassSaveStream.h"

#include "persistence/AsciiCase.h"
#include "persistence/Exceptions.h"
#include "persistence/Kwobjecttools.h"
#include "persistence/NumberText.h"

#include <algorithm>
#include <cmath>
#include <string>

// A quoted run opens at the first ordinary character and closes before each apostrophe, and the
// apostrophe is written as #39: it's becomes 'it'#39's'. An empty value gives an empty result with
// no quotes at all.
AnsiString QuoteString(std::string_view value)
{
    AnsiString result;
    // The reserve covers the common case of a value with no apostrophe: the text plus two quotes.
    result.reserve(value.size() + 2);
    bool runOpen = false;
    for (char c : value) {
        if (c == '\'') {
            if (runOpen) {
                result += '\'';
                runOpen = false;
            }
            result += "#39";
        } else {
            if (!runOpen) {
                result += '\'';
                runOpen = true;
            }
            result += c;
        }
    }
    if (runOpen)
        result += '\'';
    return result;
}

namespace {

constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\r' || c == '\n';
}

constexpr bool isNameChar(char c)
{
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// True unless the beginning shows that the text is no object text. A beginning that ends before it
// could tell (all blanks, or a name cut off by the end of the beginning) is left to the reader; a name
// longer than any word the reader takes tells already.
bool beginsLikeObjectText(const QByteArray& head)
{
    qsizetype i = 0;
    while (i < head.size() && isBlank(head[i]))
        ++i;
    // A head of only blanks is too short to judge, so the file is let through and the reader
    // decides.
    if (i == head.size())
        return true;
    const qsizetype nameStart = i;
    while (i < head.size() && isNameChar(head[i]))
        ++i;
    // The file is refused if it does not start with a name character, or if the name is already
    // longer than any word the reader would take: "<?xml" fails here on '<'.
    if (i == nameStart || i - nameStart > TClassSaveStream::MaxWordLength)
        return false;
    while (i < head.size() && isBlank(head[i]))
        ++i;
    // A name that runs to the end of the head counts as cut off and passes. Otherwise, after any
    // blanks, the next character must be '(': "TLETTERLINEMODEL (" passes.
    return i == head.size() || head[i] == '(';
}

std::string megabytes(std::int64_t size)
{
    // Rounds up to whole mebibytes: 1 byte gives 1 MB, and 1048577 bytes give (1048577 + 1048575)
    // >> 20 = 2 MB.
    return std::to_string((size + (1 << 20) - 1) >> 20) + " MB";
}

void refuseNonObjectText(const QString& fileName, std::int64_t size, const QByteArray& head)
{
    const std::string name = "Die Datei \"" + fileName.toStdString() + "\"";
    // The size is tested first, so an oversized file is refused for its size whatever it begins
    // with.
    if (size > TClassSaveStream::MaxFileSize)
        throw EFOpenError(name + " ist mit " + megabytes(size) + " zu groß für ein Layout (höchstens "
                          + megabytes(TClassSaveStream::MaxFileSize) + ")");
    // Only a file whose whole content is the blank head counts as empty; size <= head.size()
    // excludes a blank head that is followed by more data.
    if (head.trimmed().isEmpty() && size <= head.size())
        throw EFOpenError(name + " ist leer");
    if (!beginsLikeObjectText(head))
        throw EFOpenError(name
                          + " enthält kein Layout: sie beginnt nicht wie ein Layout mit "
                            "\"TOXLAYOUTOPTIONCONTAINER(\" oder \"TLETTERLINEMODEL(\"");
}

bool readsFile(std::uint16_t mode)
{
    // fmCreate is excluded before the access bits are compared. Only a mode whose two lowest bits
    // equal fmOpenRead counts as reading, so other access modes open without the check.
    return mode != fmCreate && (mode & 0x3) == fmOpenRead;
}

} // namespace

TClassSaveStream::TClassSaveStream(const QString& fileName, std::uint16_t mode)
    : TFileStream(fileName, mode, MaxFileSize, readsFile(mode) ? &refuseNonObjectText : nullptr)
{
    // Both constructors start from the same reset reader and writer state.
    InitFormatState();
}

TClassSaveStream::TClassSaveStream()
{
    InitFormatState();
}

TClassSaveStream::~TClassSaveStream() = default;

void TClassSaveStream::InitFormatState()
{
    // The error positions and the furthest read are cleared together with Errors, so Complaints
    // and FurthestLine never refer to a previous text.
    IndentLevel = 0;
    SuppressAssign = false;
    Errors.clear();
    Notes.clear();
    NarrowedValues.clear();
    m_errorPositions.clear();
    m_furthestRead = 0;
    LastLexCode = 0;
}

void TClassSaveStream::WriteString(std::string_view text)
{
    // One call per piece a 32-bit count can carry, not one per character: a picture's hex text runs
    // to megabytes.
    while (!text.empty()) {
        // Pieces of at most 2^30 bytes fit the int32 count that Write takes; a text of 3 × 2^30
        // bytes goes out in three calls.
        const auto count = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), std::size_t(1) << 30));
        // A short write throws, so the caller never goes on with a partial text.
        if (Write(text.data(), count) != count)
            throw EWriteError("Schreibfehler im Datenstrom");
        text.remove_prefix(static_cast<std::size_t>(count));
    }
}

void TClassSaveStream::NewLine()
{
    const char cr = '\r';
    const char lf = '\n';
    const char blank = ' ';
    WriteBuffer(&cr, 1);
    WriteBuffer(&lf, 1);
    // CR LF, then IndentLevel + 1 blanks: at level 2, each following line starts with three
    // blanks.
    for (std::int32_t i = 0; i < IndentLevel + 1; ++i)
        WriteBuffer(&blank, 1);
}

void TClassSaveStream::BeginClass(const TObject& object)
{
    // The class name is written in upper case. The level rises before the newline, so the first
    // entry is indented two blanks deeper than the header.
    WriteString(upperAscii(object.ClassName()) + "(");
    IndentLevel += 2;
    NewLine();
}

void TClassSaveStream::EndClass(const TObject&)
{
    // The level drops before the newline, so ");" lines up with the header's own indentation.
    IndentLevel -= 2;
    NewLine();
    WriteString(");");
}

void TClassSaveStream::WriteObject(const TObject& object)
{
    BeginClass(object);
    WriteProperties(object);
    EndClass(object);
}

void TClassSaveStream::WriteProperties(const TObject& object)
{
    WritePropertiesOfKinds(object, TTypeKinds::all());
}

namespace {

AnsiString ordinalIdentifier(const TTypeInfo& type, std::int64_t ordinal)
{
    // A value outside the identifier list is written as its decimal ordinal.
    if (ordinal >= 0 && ordinal < static_cast<std::int64_t>(type.Identifiers.size()))
        return type.Identifiers[static_cast<std::size_t>(ordinal)];
    return std::to_string(ordinal);
}

// Bit n of mask names identifier n of the element type, and the names are joined with '|'. Mask 5
// over TFontStyle gives fsBold|fsUnderline. Mask 0, or a set type with no CompType, gives an empty
// text. Only bits 0 to 31 are examined.
AnsiString setText(const TTypeInfo& type, std::int64_t mask)
{
    AnsiString text;
    if (!type.CompType)
        return text;
    for (int n = 0; n < 32; ++n) {
        if ((mask >> n) & 1) {
            text += ordinalIdentifier(*type.CompType, n);
            text += '|';
        }
    }
    // Removes the '|' left after the last name.
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace

void TClassSaveStream::WritePropertiesOfKinds(const TObject& object, TTypeKinds kinds)
{
    for (const TKwPropertyInfo& entry : GetPropertyList(&object, kinds)) {
        const TPropInfo info = entry.propInfo();
        // Read-only properties are left out of the text.
        if (IsReadOnlyProperty(info))
            continue;
        const TTypeInfo& type = *info.PropType;
        const AnsiString typeName = upperAscii(type.Name);
        AnsiString value;
        switch (type.Kind) {
        case tkInteger:
            value = std::to_string(GetOrdPropValue(&object, info));
            break;
        case tkChar:
        case tkWChar:
            // Only the low byte is written, as a raw character: a WideChar above 255 loses its
            // high byte.
            value = AnsiString(1, static_cast<char>(GetOrdPropValue(&object, info) & 0xFF));
            break;
        case tkEnumeration: {
            // A value without identifier would make a text that cannot be read back.
            const std::int64_t ordinal = GetOrdPropValue(&object, info);
            if (ordinal < 0 || ordinal >= static_cast<std::int64_t>(type.Identifiers.size()))
                throw ERangeError("value " + std::to_string(ordinal) + " of " + info.Name + " has no identifier");
            value = type.Identifiers[static_cast<std::size_t>(ordinal)];
            break;
        }
        case tkFloat: {
            const double f = GetFloatPropValue(&object, info);
            if (!std::isfinite(f))
                throw EConvertError("value of " + info.Name + " is no finite number");
            value = FloatToStrGeneral(f);
            break;
        }
        case tkString:
        case tkLString:
        case tkWString:
            // A TComponentName property produces no entry at all.
            if (typeName == "TCOMPONENTNAME")
                continue;
            value = QuoteString(GetStrPropValue(&object, info));
            break;
        case tkSet:
            value = setText(type, GetOrdPropValue(&object, info));
            break;
        case tkMethod: {
            const TMethod m = GetMethodPropValue(&object, info);
            // The method pointer is turned back into its published name through the object's class
            // info.
            value = object.ClassInfo()->methodName(m.Code);
            break;
        }
        case tkInterface:
            value = "INTERFACE";
            break;
        case tkInt64:
            value = std::to_string(GetInt64PropValue(&object, info));
            break;
        case tkUnknown:
            value = "UNKNOWN";
            break;
        // A null object writes nothing. Otherwise NAME= is followed by the held object's own
        // block, and continue skips the TYPE(value) line below.
        case tkClass: {
            const TObject* held = GetObjectPropValue(&object, info);
            if (!held)
                continue;
            WriteString(info.Name + "=");
            WriteObject(*held);
            NewLine();
            continue;
        }
        // These kinds write no entry.
        case tkVariant:
        case tkArray:
        case tkRecord:
        case tkDynArray:
            continue;
        }
        // For example, Align=TALIGN(alClient); followed by a newline at the current indentation.
        WriteString(info.Name + "=" + typeName + "(" + value + ");");
        NewLine();
    }
}

void TClassSaveStream::WriteList(std::span<TObject* const> list, const TClassInfo& itemClass, std::string_view name)
{
    WriteString(AnsiString(name) + "(");
    IndentLevel += 2;
    NewLine();
    for (TObject* item : list) {
        // A null item or an item of a foreign class stops the whole write with EInvalidCast; items
        // before it have already been written.
        if (!item || !item->InheritsFrom(itemClass))
            throw EInvalidCast("Ungültige Typumwandlung: " + (item ? item->ClassName() : AnsiString("nil"))
                               + " ist kein " + itemClass.ClassName);
        // The item class's published SaveToStream writes the item in its own form; without one,
        // the item is written as a normal class block.
        if (TPublishedCode code = item->ClassInfo()->findMethod("SaveToStream"))
            reinterpret_cast<TSaveToStreamCode>(code)(item, *this);
        else
            WriteObject(*item);
        NewLine();
    }
    IndentLevel -= 2;
    NewLine();
    WriteString(");");
    NewLine();
}

void TClassSaveStream::WriteBinHeader(std::int64_t count)
{
    // The count goes into the header, and the data the caller writes next sits between this quote
    // and WriteBinFooter's closing "');", which ReadBinHeader and ReadBinFooter expect.
    WriteString("BINDATA(LEN=" + std::to_string(count) + "'");
}

void TClassSaveStream::WriteBinFooter()
{
    WriteString("');");
}
