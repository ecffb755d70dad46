/*
 * Keeps an INI file as its physical lines, so saving leaves comments, order and unrelated lines as
 * they were and changes only the lines of values that were set. load reads the lines and notes the
 * line end, and parse rebuilds sections and entries from them. Every setValue edits the lines and
 * parses again, so the line indexes in entries always match m_lines. Values are read and written
 * with the quoting and escapes of Qt's INI format, and section and key names compare ignoring
 * case. save writes the whole text atomically.
 */
#include "persistence/IniFile.h"

#include "persistence/AtomicFile.h"
#include "persistence/HexText.h"
#include "persistence/NamedFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The text of a raw value as Qt's INI reader gives it: escapes resolved, quotes removed, blanks
// around unquoted parts dropped; unquoted commas part a list, whose items come back one by one.
QStringList unescapedValue(const QByteArray& raw, bool& isList)
{
    // Each pair holds an escape letter and the character it stands for, looked up after a
    // backslash.
    static const char escapes[][2] = {{'a', '\a'},
                                      {'b', '\b'},
                                      {'f', '\f'},
                                      {'n', '\n'},
                                      {'r', '\r'},
                                      {'t', '\t'},
                                      {'v', '\v'},
                                      {'"', '"'},
                                      {'?', '?'},
                                      {'\'', '\''},
                                      {'\\', '\\'}};
    QStringList items;
    QString current;
    QByteArray pending; // UTF-8 bytes not yet decoded
    isList = false;
    bool inQuotes = false;
    bool quoted = false; // the current item had quotes: its blanks are its own
    qsizetype keep = 0;  // blanks from here on at the end of an unquoted item are dropped
    const auto flush = [&] {
        current += QString::fromUtf8(pending);
        pending.clear();
    };
    const auto chopBlanks = [&] {
        flush();
        // Blanks before keep came from escapes or quotes and survive. For raw a\t followed by a
        // space, keep is 2 after the escape, so only the space is chopped and "a" plus a real tab
        // stays.
        while (current.size() > keep && (current.back() == u' ' || current.back() == u'\t'))
            current.chop(1);
    };
    const auto skipBlanks = [&](qsizetype& i) {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'))
            ++i;
    };
    qsizetype i = 0;
    skipBlanks(i);
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\\') {
            ++i;
            // A backslash at the very end of the value is dropped.
            if (i >= raw.size())
                break;
            const char e = raw[i++];
            flush();
            bool known = false;
            for (const auto& pair : escapes) {
                if (e == pair[0]) {
                    current += QLatin1Char(pair[1]);
                    known = true;
                    break;
                }
            }
            if (known) {
                // keep moves past the escaped character, so an escaped blank at the end is not
                // chopped.
                keep = current.size();
                continue;
            }
            if (e == 'x') {
                // "\x" without a digit stands for nothing.
                const qsizetype digits = i;
                // \x takes every hex digit that follows, however many there are.
                char16_t code = 0;
                while (i < raw.size() && HexDigitValue(raw[i]) >= 0)
                    code = char16_t(code * 16 + HexDigitValue(raw[i++]));
                if (i > digits)
                    current += QChar(code);
            } else if (e >= '0' && e <= '7') {
                // Octal takes the first digit and every octal digit after it, so \101 gives code
                // 65.
                char16_t code = char16_t(e - '0');
                while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7')
                    code = char16_t(code * 8 + (raw[i++] - '0'));
                current += QChar(code);
            } else if (e == '\n' || e == '\r') {
                // A line continued: the line end is no part of the value.
                if (i < raw.size() && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != e)
                    ++i;
            }
            // Any other escaped character is dropped.
            keep = current.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            // The quote characters only toggle the state and never become part of the text. Blanks
            // after a closing quote are skipped.
            inQuotes = !inQuotes;
            if (!inQuotes) {
                flush();
                keep = current.size();
                skipBlanks(i);
            }
        } else if (c == ',' && !inQuotes) {
            // A quoted item keeps its blanks at the end, while an unquoted one loses them.
            if (!quoted)
                chopBlanks();
            flush();
            // Even a single comma makes a list. "a," gives the items "a" and "".
            isList = true;
            items << current;
            current.clear();
            quoted = false;
            keep = 0;
            ++i;
            skipBlanks(i);
        } else {
            // Plain bytes are gathered and decoded together, so a multi-byte UTF-8 character comes
            // out as one character.
            pending += c;
            ++i;
        }
    }
    if (!quoted)
        chopBlanks();
    flush();
    items << current;
    return items;
}

// A value written so that both this reader and Qt's read it back as it is.
QByteArray escapedValue(const QString& value)
{
    // A leading '@' marks a typed value; a plain one is doubled.
    const QString text = value.startsWith(u'@') ? u'@' + value : value;
    QString out;
    bool needsQuotes = false;
    bool escapeNextIfHex = false;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // A ';' would start a comment, a ',' a list and an '=' a key, so a value with any of them
        // is quoted.
        if (u == ';' || u == ',' || u == '=')
            needsQuotes = true;
        // "\x41" followed by "1" would read as one longer escape.
        if (escapeNextIfHex && u < 0x80 && HexDigitValue(char(u)) >= 0) {
            // After a \x escape, a following hex digit is escaped too, so it cannot lengthen the
            // number. Character 1 followed by "1" becomes \x1\x31.
            out += QStringLiteral("\\x%1").arg(int(u), 0, 16);
            continue;
        }
        escapeNextIfHex = false;
        switch (u) {
        case '\a':
            out += QLatin1String("\\a");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\v':
            out += QLatin1String("\\v");
            break;
        case '"':
        case '\\':
            out += u'\\';
            out += ch;
            break;
        default:
            if (u < 0x20) {
                out += QStringLiteral("\\x%1").arg(int(u), 0, 16);
                escapeNextIfHex = true;
            } else {
                out += ch;
            }
        }
    }
    // Spaces at either end need quotes, because the reader drops unquoted blanks there.
    if (needsQuotes || out.startsWith(u' ') || out.endsWith(u' '))
        out = u'"' + out + u'"';
    return out.toUtf8();
}

} // namespace

bool IniFile::load(const QString& fileName, QString* error)
{
    m_lines.clear();
    m_lineEnd = QByteArrayLiteral("\n");
    QByteArray data;
    bool read = true;
    // A missing file loads as empty and still counts as read, so a first save can create it.
    if (QFileInfo(fileName).exists())
        read = NamedFile::readAll(fileName, MaxFileSize, data, error);
    // One CRLF anywhere makes every line end in CRLF when the text is written back.
    if (data.contains("\r\n"))
        m_lineEnd = QByteArrayLiteral("\r\n");
    if (!data.isEmpty()) {
        for (QByteArray& line : data.split('\n')) {
            // The '\r' of a CRLF line end is removed here and added back by text() through
            // m_lineEnd.
            if (line.endsWith('\r'))
                line.chop(1);
            m_lines.push_back(std::move(line));
        }
        // The last line end ends the last line: no empty line after it.
        if (data.endsWith('\n'))
            m_lines.pop_back();
    }
    parse();
    return read;
}

bool IniFile::save(const QString& fileName, QString* error) const
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: %2")
                         .arg(QDir::toNativeSeparators(fileName), why);
        return false;
    };
    const QString folder = QFileInfo(fileName).absolutePath();
    // The folder is created first, so a file in a missing config folder can still be saved.
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("der Ordner \"%1\" kann nicht angelegt werden").arg(folder));
    QString why;
    if (!WriteFileAtomically(fileName, text(), &why))
        return fail(why);
    return true;
}

void IniFile::parse()
{
    m_sections.clear();
    m_entries.clear();
    m_unreadable.clear();
    // Entries before any section header keep section -1, and find and keys never return them.
    int section = -1;
    const int count = int(m_lines.size());
    for (int i = 0; i < count; ++i) {
        const int first = i;
        // The logical line: physical lines joined where a value goes on (a backslash at the end, an
        // open quote), without the comment that an unquoted ';' begins.
        QByteArray content;
        bool inQuotes = false;
        while (true) {
            QByteArrayView line(m_lines[i]);
            // A UTF-8 byte order mark before the first line is skipped.
            if (i == 0 && line.startsWith("\xEF\xBB\xBF"))
                line = line.sliced(3);
            bool continued = false;
            for (qsizetype p = 0; p < line.size(); ++p) {
                const char c = line[p];
                if (c == '\\') {
                    // A backslash ending the physical line continues the value. The kept
                    // backslash-newline is read by unescapedValue as a continued line.
                    if (p + 1 == line.size()) {
                        content += "\\\n";
                        continued = true;
                        break;
                    }
                    // An escaped character is copied with its backslash, so an escaped quote or
                    // semicolon neither toggles quotes nor starts a comment.
                    content += c;
                    content += line[++p];
                    continue;
                }
                if (c == ';' && !inQuotes)
                    break;
                if (c == '"')
                    inQuotes = !inQuotes;
                content += c;
            }
            // A line end inside quotes is part of the value, the last one of the file too.
            if (inQuotes && !continued)
                content += '\n';
            // first keeps the entry's first physical line and i ends on its last, which is the
            // range setValue replaces.
            if ((continued || inQuotes) && i + 1 < count) {
                ++i;
                continue;
            }
            break;
        }
        const QByteArray trimmed = content.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[')) {
            const qsizetype close = trimmed.indexOf(']');
            // A header without ']' is reported as unreadable but still opens a section named by
            // the rest of the line.
            if (close < 0)
                m_unreadable << first + 1;
            const QByteArray name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            m_sections.push_back({QString::fromUtf8(name), first});
            section = int(m_sections.size()) - 1;
            continue;
        }
        // The value is everything after the first '=', and its blanks and quotes are left for
        // unescapedValue.
        const qsizetype equals = content.indexOf('=');
        const QByteArray key = equals < 0 ? QByteArray() : content.left(equals).trimmed();
        if (key.isEmpty()) {
            // m_unreadable holds one-based numbers of the first physical line of each unreadable
            // logical line.
            m_unreadable << first + 1;
            continue;
        }
        m_entries.push_back({section, QString::fromUtf8(key), content.mid(equals + 1), first, i});
    }
}

const IniFile::Entry* IniFile::find(const QString& section, const QString& key) const
{
    // Searching from the end makes the last of duplicate keys win.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->section >= 0 && sameName(m_sections[std::size_t(it->section)].name, section) && sameName(it->key, key))
            return &*it;
    }
    return nullptr;
}

bool IniFile::hasSection(const QString& section) const
{
    for (const Section& s : m_sections) {
        if (sameName(s.name, section))
            return true;
    }
    return false;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList result;
    for (const Entry& e : m_entries) {
        if (e.section < 0 || !sameName(m_sections[std::size_t(e.section)].name, section))
            continue;
        // A duplicate key is listed once, with the spelling of its first occurrence.
        if (!result.contains(e.key, Qt::CaseInsensitive))
            result << e.key;
    }
    return result;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const Entry* entry = find(section, key);
    if (!entry)
        return std::nullopt;
    bool isList = false;
    QStringList items = unescapedValue(entry->rawValue, isList);
    // Typed values are recognized only when the value is no list. "@@x" gives "@x",
    // "@ByteArray(abc)" gives "abc", and any other '@' value reads as absent.
    if (!isList) {
        QString& text = items.first();
        if (text.startsWith(QLatin1String("@@")))
            return text.mid(1);
        if (text.startsWith(QLatin1String("@ByteArray(")) && text.endsWith(u')'))
            return text.mid(11, text.size() - 12);
        if (text.startsWith(u'@'))
            return std::nullopt;
    }
    // A list comes back with its items joined by ", ".
    return items.join(QStringLiteral(", "));
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const QByteArray escaped = escapedValue(value);
    if (const Entry* entry = find(section, key)) {
        const auto first = std::size_t(entry->firstLine);
        // An existing entry is overwritten in place. Its first line becomes the new key=value with
        // the caller's spelling of the key, and its continuation lines are removed.
        m_lines[first] = key.toUtf8() + '=' + escaped;
        m_lines.erase(m_lines.begin() + std::ptrdiff_t(first) + 1, m_lines.begin() + entry->lastLine + 1);
        // parse runs again after every change, because the line indexes in m_entries and
        // m_sections are stale once lines are inserted or removed.
        parse();
        return;
    }
    int last = -1;
    // Among duplicate section headers the value goes to the last one, after its last entry, or
    // right after the header if it has none.
    for (int s = 0; s < int(m_sections.size()); ++s) {
        if (sameName(m_sections[std::size_t(s)].name, section))
            last = s;
    }
    const QByteArray line = key.toUtf8() + '=' + escaped;
    if (last < 0) {
        // A new section is set off by a blank line from non-blank text before it.
        if (!m_lines.empty() && !m_lines.back().trimmed().isEmpty())
            m_lines.emplace_back();
        m_lines.push_back('[' + section.toUtf8() + ']');
        m_lines.push_back(line);
    } else {
        int after = m_sections[std::size_t(last)].headerLine;
        for (const Entry& e : m_entries) {
            if (e.section == last)
                after = e.lastLine;
        }
        m_lines.insert(m_lines.begin() + after + 1, line);
    }
    parse();
}

QByteArray IniFile::text() const
{
    QByteArray result;
    for (const QByteArray& line : m_lines)
        result += line + m_lineEnd;
    return result;
}

std::optional<int> IniFile::toInteger(const QString& text)
{
    bool ok = false;
    // Only decimal is accepted, with blanks around it allowed. " 12 " gives 12, and "0x10" gives
    // nothing.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> IniFile::toBoolean(const QString& text)
{
    // Any number counts, so "0" is false and "2" is true. Otherwise only the words true and false,
    // in any case, are accepted.
    if (const auto number = toInteger(text))
        return *number != 0;
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QString IniFile::userFile(const QString& key)
{
    // An XDG variable that is not an absolute path is to be ignored.
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.config");
    // For key "kb" without the variable set, this gives the home folder followed by
    // "/.config/kb.ini".
    return QDir(folder).filePath(key + QStringLiteral(".ini"));
}

QString IniFile::systemFile(const QString& key)
{
    QString folder;
    // Only the first absolute folder in XDG_CONFIG_DIRS is used, whether or not the file exists
    // there.
    for (const QString& candidate : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(candidate)) {
            folder = candidate;
            break;
        }
    }
    if (folder.isEmpty())
        folder = QStringLiteral("/etc/xdg");
    return QDir(folder).filePath(key + QStringLiteral(".ini"));
}
