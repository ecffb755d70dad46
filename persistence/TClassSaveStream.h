#pragma once

#include "persistence/TFileStream.h"
#include "persistence/TypeInfo.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class TClassSaveStream;

// Signatures of the published SaveToStream/LoadFromStream methods that list items may offer.
using TSaveToStreamCode = void (*)(TObject* self, TClassSaveStream& stream);
using TLoadFromStreamCode = bool (*)(TObject* self, TClassSaveStream& stream);

// The quoted form of a string value: runs in single quotes, each apostrophe as #39 outside them.
AnsiString QuoteString(std::string_view value);

// Writes and reads objects as layout text through their published properties.
//
// Writing produces the exact bytes of the layout text format (CR LF, indentation by IndentLevel,
// upper-case class and type names). Reading never raises for a format error: the readers return false
// and add a line to Errors. Conversion errors of numbers after '#' or LEN=, exceptions of string and set
// setters and stream errors do leave the reader; the load operations above it catch them.
//
// A file opened for reading must begin like an object text (blanks, a class name of at most
// MaxWordLength characters, '(') and be at most MaxFileSize bytes long: anything else is refused with
// EFOpenError from the constructor, after its first bytes and before the rest are read, so that a wrong
// file chosen by mistake costs neither time nor memory.
class TClassSaveStream : public TFileStream
{
public:
    // Far beyond any real layout: the built-in ones are some 40 KB, one of 6,000 keys a few MB.
    static constexpr std::int64_t MaxFileSize = std::int64_t(64) << 20;
    // The longest word (class, property or type name, identifier, integer) and float text the reader
    // takes. Real ones have a few dozen characters; the bound lets a file of one long word fail at
    // once instead of being taken in whole as one name.
    static constexpr std::int32_t MaxWordLength = 1024;

    TClassSaveStream(const QString& fileName, std::uint16_t mode);
    ~TClassSaveStream() override;

    // Writer
    virtual void WriteString(std::string_view text);
    void NewLine();
    void BeginClass(const TObject& object);
    void EndClass(const TObject& object);
    void WriteObject(const TObject& object);
    void WriteProperties(const TObject& object);
    void WritePropertiesOfKinds(const TObject& object, TTypeKinds kinds);
    // Every item must be an itemClass (or descendant); another object raises EInvalidCast.
    void WriteList(std::span<TObject* const> list, const TClassInfo& itemClass, std::string_view name);
    void WriteBinHeader(std::int64_t count);
    void WriteBinFooter();

    // Lexer. ReadWord and ReadNumber stop after MaxWordLength characters, ReadUntil after maxLength,
    // and leave the rest unread: what comes next then is no separator, so the value or entry fails
    // where it stands. Nothing limits a quoted run.
    char ReadChar();
    char NextNonBlank();
    AnsiString ReadWord();
    AnsiString ReadUntil(char stop, std::size_t maxLength = AnsiString::npos);
    AnsiString ReadQuotedRun();
    std::int32_t ReadNumber();
    bool ExpectWord(std::string_view word);
    bool ExpectChar(char c);
    // Appends a complaint to Errors, numbered, and remembers where the reader stood.
    void AddError(const QString& message);
    // The complaints in Errors as a user reads them: each begins with the line (from 1) the reader had
    // reached, in place of the number Errors counts it with: "Zeile 5: \")\" erwartet.". A complaint
    // put into Errors by other means than AddError keeps its text as it stands.
    QStringList Complaints();
    // The line (from 1) of the furthest character the reader has read: where a read that failed
    // without a complaint stopped making sense, whatever position it went back to since.
    std::int64_t FurthestLine();

    // Structure
    bool ReadClassHeader(const TObject& object);
    bool ReadClassHeader(std::string_view className);
    bool ReadClassFooter();
    bool ReadProperties(TObject* object);
    bool ReadPropertiesUntil(TObject* object, std::string_view stopWord);
    bool ReadPropertiesUntilForeign(TObject* object);
    bool ReadValue(TObject* object, const TPropInfo& info);
    // Reads a named list, creating blank items of itemClass and handing each one read to append.
    bool ReadList(const TClassInfo& itemClass,
                  std::string_view name,
                  const std::function<void(std::unique_ptr<TObject>)>& append);
    bool ReadBinHeader(std::int32_t& count);
    bool ReadBinFooter();

    // Back to the state of a new stream: IndentLevel 0, no errors, notes or narrowed values, reader state
    // cleared.
    void InitFormatState();

    std::int32_t IndentLevel = 0;
    bool SuppressAssign = false;
    QStringList Errors;
    // What a read that went through changed of what the text holds, for the user (German, one sentence
    // each): values the reader of a class does not keep as written. No complaint: the read succeeds.
    QStringList Notes;
    // An integer the text holds that its property cannot (BYTE(300)): the property keeps the value's low
    // bits, as layout files have always been read, and the reader lists it here for the reader of the
    // object to name, since only it knows which object the user knows it by.
    struct NarrowedValue
    {
        const TObject* object = nullptr;
        AnsiString property;
        std::int64_t read = 0;
        std::int64_t stored = 0;
    };
    std::vector<NarrowedValue> NarrowedValues;
    std::int32_t LastLexCode = 0;

    static constexpr std::int32_t LexEndOfData = 4;
    static constexpr std::int32_t LexMisplacedSign = 2;

protected:
    TClassSaveStream();

private:
    enum class Until
    {
        BlockEnd,
        StopWord,
        ForeignWord,
    };
    bool readEntries(TObject* object, Until mode, std::string_view stopWord);
    bool readString(AnsiString& text);
    bool readSet(TObject* object, const TPropInfo& info);
    bool readNestedObject(TObject* object, const TPropInfo& info);
    bool closeValue();
    bool atEnd();
    void unread(std::int64_t count = 1);
    void addExpected(std::string_view token);
    // The lines (from 1) the positions are in, by one pass over the data.
    std::vector<std::int64_t> linesAt(const std::vector<std::int64_t>& positions);
    void addValueError(const TPropInfo& info, const QString& what);
    std::int32_t m_nestedReads = 0;
    // The reading position of each complaint in Errors, by its number. Errors may be cut or cleared
    // from outside: AddError drops what lies beyond the complaints still there.
    std::vector<std::int64_t> m_errorPositions;
    std::int64_t m_furthestRead = 0;
};
