// The reading side of TClassSaveStream: lexer, value readers, entry loops and lists.
#include "persistence/TClassSaveStream.h"

#include "persistence/AsciiCase.h"
#include "persistence/Exceptions.h"
#include "persistence/Kwobjecttools.h"
#include "persistence/NumberText.h"
#include "persistence/Windows1252.h"

#include <algorithm>

namespace {

constexpr bool isSeparator(char c)
{
    // Only space, CR and LF are separators. A tab is not, so it ends a word and is then read as a
    // character of its own.
    return c == ' ' || c == '\r' || c == '\n';
}

constexpr bool isWordChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Words also take '$' and '-', so a text such as $FF or -12 comes back as one word. Six single
    // bytes above 127 count as word characters too.
    return c == '$' || c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')
           || (c >= 'a' && c <= 'z') || u == 196 || u == 214 || u == 220 || u == 228 || u == 246 || u == 252;
}

QString quoted(const AnsiString& s)
{
    return QLatin1Char('"') + ansiToUnicode(s) + QLatin1Char('"');
}

// A value as a message shows it: a value of megabytes is cut.
QString quotedValue(const AnsiString& s)
{
    // Values longer than 40 bytes are cut to 40 and end with an ellipsis inside the quotes, so a
    // message stays short even when the value is megabytes.
    constexpr std::size_t kShown = 40;
    if (s.size() <= kShown)
        return quoted(s);
    return QLatin1Char('"') + ansiToUnicode(s.substr(0, kShown)) + QStringLiteral("…\"");
}

} // namespace

bool TClassSaveStream::atEnd()
{
    return Position() >= GetSize();
}

void TClassSaveStream::unread(std::int64_t count)
{
    Seek(-count, soCurrent);
}

// At the end it returns 0 without reading and without setting LastLexCode. m_furthestRead only
// ever grows, so seeking back does not lower what FurthestLine reports.
char TClassSaveStream::ReadChar()
{
    const std::int64_t position = Position();
    if (position >= GetSize())
        return 0;
    char c = 0;
    ReadBuffer(&c, 1);
    m_furthestRead = std::max(m_furthestRead, position + 1);
    return c;
}

// A 0 byte in the data is returned like any other non-blank character, so only LastLexCode tells
// it apart from the end of the data.
char TClassSaveStream::NextNonBlank()
{
    while (!atEnd()) {
        const char c = ReadChar();
        if (!isSeparator(c))
            return c;
    }
    LastLexCode = LexEndOfData;
    return 0;
}

// Skips leading separators, then collects word characters. The first other character is put back,
// so for "X=" the result is X and '=' is read next. An empty result means either end of data
// (LexEndOfData is set) or a non-word character coming next. At MaxWordLength the next character
// is put back even if it is a word character, and the caller fails on it.
AnsiString TClassSaveStream::ReadWord()
{
    AnsiString word;
    while (true) {
        if (atEnd()) {
            if (word.empty())
                LastLexCode = LexEndOfData;
            return word;
        }
        const char c = ReadChar();
        if (word.empty() && isSeparator(c))
            continue;
        if (!isWordChar(c) || word.size() == MaxWordLength) {
            unread();
            return word;
        }
        word += c;
    }
}

// Skips leading separators, then takes everything up to stop, which stays unread, or up to
// maxLength characters. Blanks before stop stay in the text: " 1.5 )" gives "1.5 ". Reaching the
// end before stop discards the text, returns empty and sets LexEndOfData.
AnsiString TClassSaveStream::ReadUntil(char stop, std::size_t maxLength)
{
    AnsiString text;
    bool skipping = true;
    while (true) {
        if (atEnd()) {
            LastLexCode = LexEndOfData;
            return {};
        }
        const char c = ReadChar();
        if (skipping && isSeparator(c))
            continue;
        skipping = false;
        if (c == stop || text.size() == maxLength) {
            unread();
            return text;
        }
        text += c;
    }
}

// Reads raw bytes, blanks included and with no length bound, up to the next apostrophe. That
// apostrophe stays unread for the caller's ExpectChar.
AnsiString TClassSaveStream::ReadQuotedRun()
{
    AnsiString text;
    while (true) {
        if (atEnd()) {
            LastLexCode = LexEndOfData;
            return {};
        }
        const char c = ReadChar();
        if (c == '\'') {
            unread();
            return text;
        }
        text += c;
    }
}

// Leading blanks are not skipped. A sign is taken only as the first character. A sign after
// anything already collected, as in "12-", is consumed, sets LexMisplacedSign and returns 0. Any
// other character, including a digit beyond MaxWordLength, ends the number and is put back. An
// empty or unconvertible text raises EConvertError instead of returning a failure.
std::int32_t TClassSaveStream::ReadNumber()
{
    AnsiString digits;
    while (!atEnd()) {
        const char c = ReadChar();
        if (c >= '0' && c <= '9' && digits.size() < MaxWordLength) {
            digits += c;
        } else if (c == '+' || c == '-') {
            if (!digits.empty()) {
                LastLexCode = LexMisplacedSign;
                return 0;
            }
            digits += c;
        } else {
            unread();
            break;
        }
    }
    std::int32_t value = 0;
    if (digits.empty() || !TryStrToInt(digits, value))
        throw EConvertError("'" + digits + "' ist kein gültiger Integerwert");
    return value;
}

void TClassSaveStream::AddError(const QString& message)
{
    // Cuts the position list to Errors' current length first, so positions of complaints removed
    // from Errors elsewhere are dropped and index i still matches in both lists.
    m_errorPositions.resize(static_cast<std::size_t>(Errors.size()));
    m_errorPositions.push_back(Position());
    // The number is the count before appending, so the first complaint reads "0 :  ...".
    Errors.append(QString::number(Errors.size()) + QStringLiteral(" :  ") + message);
}

QStringList TClassSaveStream::Complaints()
{
    const auto count = std::min(static_cast<std::size_t>(Errors.size()), m_errorPositions.size());
    const std::vector<std::int64_t> positions(m_errorPositions.begin(), m_errorPositions.begin() + count);
    const std::vector<std::int64_t> lines = linesAt(positions);
    QStringList complaints;
    for (qsizetype i = 0; i < Errors.size(); ++i) {
        const QString numbered = QString::number(i) + QStringLiteral(" :  ");
        const QString& error = Errors.at(i);
        if (static_cast<std::size_t>(i) < count && error.startsWith(numbered))
            complaints << QStringLiteral("Zeile %1: %2")
                              .arg(QString::number(lines[std::size_t(i)]), error.mid(numbered.size()));
        else
            complaints << error;
    }
    return complaints;
}

std::int64_t TClassSaveStream::FurthestLine()
{
    return linesAt({m_furthestRead}).front();
}

std::vector<std::int64_t> TClassSaveStream::linesAt(const std::vector<std::int64_t>& positions)
{
    std::vector<std::size_t> order(positions.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&positions](std::size_t a, std::size_t b) {
        return positions[a] < positions[b];
    });
    std::vector<std::int64_t> lines(positions.size());
    const std::int64_t kept = Position();
    Seek(0, soBeginning);
    std::int64_t read = 0;
    std::int64_t line = 1;
    char chunk[65536];
    for (const std::size_t i : order) {
        while (read < positions[i]) {
            const auto wanted = static_cast<std::int32_t>(std::min<std::int64_t>(positions[i] - read, sizeof chunk));
            const std::int32_t n = Read(chunk, wanted);
            if (n <= 0)
                break;
            line += std::count(chunk, chunk + n, '\n');
            read += n;
        }
        lines[i] = line;
    }
    Seek(kept, soBeginning);
    return lines;
}

void TClassSaveStream::addValueError(const TPropInfo& info, const QString& what)
{
    // A nested block whose entries fail is skipped and the reading goes on: no failure to report.
    if (m_nestedReads > 0)
        return;
    AddError(QStringLiteral("Wert von %1 %2").arg(quoted(info.Name), what));
}

void TClassSaveStream::addExpected(std::string_view token)
{
    AddError(quoted(AnsiString(token)) + QStringLiteral(" erwartet."));
}

bool TClassSaveStream::ExpectWord(std::string_view word)
{
    if (sameTextAscii(ReadWord(), word))
        return true;
    addExpected(word);
    return false;
}

bool TClassSaveStream::ExpectChar(char c)
{
    if (asciiLower(NextNonBlank()) == asciiLower(c))
        return true;
    addExpected(std::string_view(&c, 1));
    return false;
}

bool TClassSaveStream::ReadClassHeader(const TObject& object)
{
    return ReadClassHeader(object.ClassName());
}

bool TClassSaveStream::ReadClassHeader(std::string_view className)
{
    return ExpectWord(className) && ExpectChar('(');
}

bool TClassSaveStream::ReadClassFooter()
{
    return ExpectChar(')') && ExpectChar(';');
}

bool TClassSaveStream::ReadProperties(TObject* object)
{
    return readEntries(object, Until::BlockEnd, {});
}

bool TClassSaveStream::ReadPropertiesUntil(TObject* object, std::string_view stopWord)
{
    return readEntries(object, Until::StopWord, stopWord);
}

bool TClassSaveStream::ReadPropertiesUntilForeign(TObject* object)
{
    return readEntries(object, Until::ForeignWord, {});
}

// Reads NAME=TYPE(value); entries until no word can be read. BlockEnd stops at any non-word
// character, normally the block's ')', and leaves it unread. StopWord also stops at stopWord, and
// ForeignWord also stops at a name the object has no property for; both put that word back for the
// caller. Any failure returns false at once.
bool TClassSaveStream::readEntries(TObject* object, Until mode, std::string_view stopWord)
{
    while (true) {
        const AnsiString name = ReadWord();
        if (name.empty()) {
            // In the two other modes, ending without a word clears all of Errors, including
            // complaints made before this call.
            if (mode != Until::BlockEnd)
                Errors.clear();
            return true;
        }
        if (mode == Until::StopWord && sameTextAscii(name, stopWord)) {
            // Puts back exactly the word; the separators before it stay consumed.
            unread(static_cast<std::int64_t>(name.size()));
            Errors.clear();
            return true;
        }
        if (mode == Until::ForeignWord && !HasProperty(object, name)) {
            unread(static_cast<std::int64_t>(name.size()));
            return true;
        }
        if (!ExpectChar('='))
            return false;
        if (!HasProperty(object, name)) {
            AddError(QStringLiteral("Die folgende Eigenschaft existiert nicht : ") + quoted(name));
            return false;
        }
        const TPropInfo info = GetPropInfoByName(object, name);
        // Only in BlockEnd mode is a TComponentName value read without being assigned; in the
        // other modes it is assigned like any other string.
        if (mode == Until::BlockEnd && sameTextAscii(info.PropType->Name, "TComponentName"))
            SuppressAssign = true;
        // A wrong type name adds two complaints: ExpectWord's own and this one. Reading then goes
        // on at '('.
        if (!ExpectWord(info.PropType->Name)) {
            AddError(ansiToUnicode(info.Name)
                     + QStringLiteral(" : Diese Eigenschaft hat den falschen Typ. Es sollte seien ")
                     + quoted(info.PropType->Name));
        }
        if (!ExpectChar('(')) {
            // Every exit after this point resets SuppressAssign, so the flag never leaks into the
            // next entry.
            SuppressAssign = false;
            return false;
        }
        // Values that fail without a complaint of their own still say which entry, and where.
        const qsizetype complaints = Errors.size();
        const bool ok = ReadValue(object, info);
        SuppressAssign = false;
        if (!ok) {
            // A nested block reports what it could not skip over itself.
            if (Errors.size() == complaints && info.PropType->Kind != tkClass)
                addValueError(info, QStringLiteral("ist nicht lesbar"));
            return false;
        }
    }
}

bool TClassSaveStream::closeValue()
{
    return ExpectChar(')') && ExpectChar(';');
}

bool TClassSaveStream::ReadValue(TObject* object, const TPropInfo& info)
{
    const TTypeInfo& type = *info.PropType;
    // Ordinal, float and method setters that raise make the value fail; string and set setters are
    // left to raise out of the reader.
    AnsiString text;
    // With SuppressAssign set, the value is read, the setter is not called, and the value counts
    // as a success. A setter that throws std::exception becomes a value complaint that quotes the
    // text read.
    auto assign = [&](auto&& write) -> bool {
        if (SuppressAssign)
            return true;
        try {
            write();
            return true;
        } catch (const std::exception&) {
            addValueError(info, QStringLiteral("wird nicht angenommen: ") + quotedValue(text));
            return false;
        }
    };
    auto noNumber = [&] {
        addValueError(info, QStringLiteral("ist keine Zahl: ") + quotedValue(text));
        return false;
    };
    switch (type.Kind) {
    case tkInteger: {
        std::int32_t v = 0;
        text = ReadWord();
        if (!TryStrToInt(text, v))
            return noNumber();
        if (!assign([&] {
                SetOrdPropValue(object, info, v);
            }))
            return false;
        // When the property cannot hold the value, it keeps a narrowed one, for example 44 for
        // BYTE(300). Both numbers are listed in NarrowedValues for the object's reader to report.
        if (const std::int64_t stored = StoredOrdinal(info, v); stored != v && !SuppressAssign)
            NarrowedValues.push_back({object, info.Name, v, stored});
        return closeValue();
    }
    case tkInt64: {
        std::int64_t v = 0;
        text = ReadWord();
        if (!TryStrToInt64(text, v))
            return noNumber();
        if (!assign([&] {
                SetInt64PropValue(object, info, v);
            }))
            return false;
        return closeValue();
    }
    case tkFloat: {
        double v = 0;
        // Everything up to ')' is handed to the conversion, bounded by MaxWordLength characters.
        text = ReadUntil(')', MaxWordLength);
        if (!TryStrToFloatAnySeparator(text, v))
            return noNumber();
        if (!assign([&] {
                SetFloatPropValue(object, info, v);
            }))
            return false;
        return closeValue();
    }
    case tkEnumeration: {
        text = ReadWord();
        // Identifiers are matched case-insensitively in ASCII, and their index is the ordinal:
        // TALIGN(ALCLIENT) sets 5.
        for (std::size_t i = 0; i < type.Identifiers.size(); ++i) {
            if (sameTextAscii(type.Identifiers[i], text)) {
                if (!assign([&] {
                        SetOrdPropValue(object, info, static_cast<std::int64_t>(i));
                    }))
                    return false;
                return closeValue();
            }
        }
        addValueError(info,
                      QStringLiteral("ist keiner der Werte von ") + quoted(type.Name) + QStringLiteral(": ")
                          + quotedValue(text));
        return false;
    }
    case tkChar:
    case tkWChar: {
        // The value is the next non-blank byte; at the end of the data it is 0.
        const auto c = static_cast<unsigned char>(NextNonBlank());
        text = AnsiString(1, static_cast<char>(c));
        if (!assign([&] {
                SetOrdPropValue(object, info, c);
            }))
            return false;
        return closeValue();
    }
    case tkString:
    case tkLString:
    case tkWString: {
        // String setters run outside assign, so their exceptions leave the reader. A failed read
        // still assigns an empty string unless SuppressAssign is set.
        AnsiString text;
        const bool ok = readString(text);
        if (!SuppressAssign)
            SetStrPropValue(object, info, ok ? text : AnsiString());
        return ok;
    }
    case tkSet:
        return readSet(object, info);
    case tkMethod: {
        text = ReadWord();
        if (!text.empty()) {
            const TMethod m = GetPublishedMethod(object, text);
            if (!assign([&] {
                    SetMethodPropValue(object, info, m);
                }))
                return false;
        }
        return closeValue();
    }
    case tkClass:
        return readNestedObject(object, info);
    default:
        AddError(QStringLiteral("Folgende Eigenschaft konnte nicht gelesen werden ") + quoted(info.Name));
        return false;
    }
}

// Reads #n codes and quoted runs, in any order and with blanks between them, until ')' and ';'.
// For example, 'it'#39's' gives it's. A code keeps only its low byte, so #300 adds byte 44. Any
// other character fails without a complaint.
bool TClassSaveStream::readString(AnsiString& text)
{
    text.clear();
    while (true) {
        const char c = NextNonBlank();
        if (c == '#') {
            text += static_cast<char>(ReadNumber() & 0xFF);
        } else if (c == '\'') {
            text += ReadQuotedRun();
            // ReadQuotedRun left the closing apostrophe unread, and this call consumes it.
            if (!ExpectChar('\''))
                return false;
        } else if (c == ')') {
            return ExpectChar(';');
        } else {
            return false;
        }
    }
}

// Reads identifiers separated by '|'. Identifier n of CompType sets bit n, for the first 32
// identifiers: FSBOLD|FSUNDERLINE gives 5. An empty set is just ')' followed by ';'.
bool TClassSaveStream::readSet(TObject* object, const TPropInfo& info)
{
    const TTypeInfo* elements = info.PropType->CompType;
    std::int64_t bits = 0;
    char c = 0;
    do {
        const AnsiString word = ReadWord();
        if (!word.empty()) {
            bool found = false;
            if (elements) {
                for (std::size_t n = 0; n < elements->Identifiers.size() && n < 32; ++n) {
                    if (sameTextAscii(elements->Identifiers[n], word)) {
                        bits |= std::int64_t(1) << n;
                        found = true;
                        break;
                    }
                }
            }
            // An unknown word adds a complaint but does not end the loop, and on its own it does
            // not make the set fail.
            if (!found) {
                AddError(QStringLiteral("Ungültiges Mengenobjekt: ") + quoted(word) + QStringLiteral(" in ")
                         + ansiToUnicode(info.Name));
            }
        }
        c = NextNonBlank();
    } while (c == '|');
    // The bits collected so far are assigned even if the closing ')' or ';' is missing.
    if (!SuppressAssign)
        SetOrdPropValue(object, info, bits);
    return c == ')' && ExpectChar(';');
}

// Reads the nested entries into the object the property holds, or into null when object is null.
// m_nestedReads is raised meanwhile, so value complaints inside are suppressed. On failure, it
// rewinds to just after '(' and skips to the matching ')'. It returns false only when the data
// ends before the block closes.
bool TClassSaveStream::readNestedObject(TObject* object, const TPropInfo& info)
{
    // The '(' that opens the nested block has just been read.
    const std::int64_t blockStart = Position();
    TObject* held = object ? GetObjectPropValue(object, info) : nullptr;
    bool read = false;
    {
        // A scope guard, so the depth drops again even when ReadProperties throws.
        struct Nesting
        {
            std::int32_t& depth;
            explicit Nesting(std::int32_t& d)
                : depth(++d)
            {}
            ~Nesting()
            {
                --depth;
            }
        } nesting(m_nestedReads);
        read = ReadProperties(held);
    }
    if (read) {
        closeValue(); // a mismatch is only reported
        return true;
    }
    // The nested entries failed: skip the rest of the block from its start, counting parentheses and
    // passing over quoted runs, then consume its ')' and ';' so that the enclosing block reads on.
    Seek(blockStart, soBeginning);
    int depth = 0;
    while (true) {
        if (atEnd())
            return false;
        const char c = ReadChar();
        // ReadQuotedRun stops at the closing apostrophe and ReadChar then consumes it, so
        // parentheses inside strings, as in STRING('('), are not counted.
        if (c == '\'') {
            ReadQuotedRun();
            if (atEnd())
                return false;
            ReadChar();
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // The ')' at depth 0 closes the value itself; it is put back for closeValue.
            if (depth == 0) {
                unread();
                break;
            }
            --depth;
        }
    }
    closeValue();
    return true;
}

// Reads NAME(, then the items, then ");". A class without CreateBlank throws EInvalidCast. One
// blank item is always held ready: each item read successfully goes to append and is replaced by a
// new blank, so the last blank is discarded on return.
bool TClassSaveStream::ReadList(const TClassInfo& itemClass,
                                std::string_view name,
                                const std::function<void(std::unique_ptr<TObject>)>& append)
{
    if (!ExpectWord(name) || !ExpectChar('('))
        return false;
    if (!itemClass.CreateBlank)
        throw EInvalidCast("Die Klasse " + itemClass.ClassName + " kann nicht erzeugt werden");
    auto blank = [&] {
        return std::unique_ptr<TObject>(itemClass.CreateBlank());
    };
    std::unique_ptr<TObject> item = blank();
    if (TPublishedCode code = itemClass.findMethod("LoadFromStream")) {
        auto load = reinterpret_cast<TLoadFromStreamCode>(code);
        while (true) {
            const std::int64_t itemStart = Position();
            // load is called until it fails, and each success is kept.
            if (load(item.get(), *this)) {
                append(std::move(item));
                item = blank();
                continue;
            }
            // Only the list's own ')' ends it. An item that fails further in must fail the list: the ')'
            // its load stopped before may close one of its values, and taking that for the end of the
            // list would load the rest of the text as something else.
            Seek(itemStart, soBeginning);
            if (NextNonBlank() != ')')
                return false;
            unread();
            break;
        }
    } else {
        // Each item is CLASSNAME( entries ); and is read with ReadPropertiesUntilForeign, so it
        // ends at the first word its class has no property for. An item whose entries fail is not
        // appended, and the loop reads the next header from where the failure left off. The loop
        // ends at the first header that does not match.
        while (ReadClassHeader(*item)) {
            if (ReadPropertiesUntilForeign(item.get())) {
                append(std::move(item));
                item = blank();
                ReadClassFooter();
            }
        }
    }
    return ExpectChar(')') && ExpectChar(';');
}

bool TClassSaveStream::ReadBinHeader(std::int32_t& count)
{
    // The words are compared case-insensitively, so bindata(len=… is accepted too.
    if (!ExpectWord("BINDATA") || !ExpectChar('(') || !ExpectWord("LEN") || !ExpectChar('='))
        return false;
    // LastLexCode is reset here, so only a misplaced sign from this ReadNumber fails the header; a
    // text that is not a number raises EConvertError instead.
    LastLexCode = 0;
    count = ReadNumber();
    return LastLexCode == 0 && ExpectChar('\'');
}

bool TClassSaveStream::ReadBinFooter()
{
    // Closes what ReadBinHeader opened: the data's closing apostrophe, then ')' and ';'.
    return ExpectChar('\'') && ExpectChar(')') && ExpectChar(';');
}
