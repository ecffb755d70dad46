#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A settings file in INI form, as both programs keep their settings (one file per registry key):
// "[Section]" lines, "Name=Value" lines, blank lines and comments (lines that begin with ';' or '#').
// Section and value names are found in any letter case, as registry keys and value names are; a
// section that appears twice is one section, and of a value set twice the last counts.
//
// Values read as Qt's INI files read them, so files written before keep their meaning: a value may be
// quoted, backslash escapes stand for characters, a ';' outside quotes begins a comment, and a value
// with commas outside quotes is a list (it reads as its items joined by ", "). Text is UTF-8.
//
// Setting values changes only the lines of those values, in place; every other line, comments
// included, stays as it stands. Saving replaces the file atomically.
class IniFile
{
public:
    // Settings files hold a few hundred bytes; far more is no settings file.
    static constexpr qint64 MaxFileSize = qint64(1) << 20;

    // Reads the file. A missing file is an empty one. False, with a German reason that names the file,
    // when the file exists but cannot be read: no regular file, no permission, too long. The contents
    // are then empty.
    bool load(const QString& fileName, QString* error = nullptr);
    // Replaces the file by text() (see WriteFileAtomically), creating its folder when missing. False,
    // with a German reason that names the file, when it cannot.
    bool save(const QString& fileName, QString* error = nullptr) const;

    bool hasSection(const QString& section) const;
    // The value names of a section as the file spells them, each once, in the order of the file.
    QStringList keys(const QString& section) const;
    // A value's text; none when the section or the value is missing, or the value is of a kind that
    // holds no text ("@Invalid()", "@Variant(...)").
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Sets a value: the line that holds it now is replaced by "key=value", the name spelt as given here;
    // a new value goes after the last value of its section; a new section goes to the end of the file.
    void setValue(const QString& section, const QString& key, const QString& value);

    // The lines (counted from 1) that are neither a section, a value, a comment nor blank.
    const QList<int>& unreadableLines() const
    {
        return m_unreadable;
    }
    // The file's text as it would be saved: the lines as read, with their line ends (CR LF when the
    // file used them, else LF), each line ended.
    QByteArray text() const;

    // A decimal integer, blanks around it allowed.
    static std::optional<int> toInteger(const QString& text);
    // A Boolean: an integer (any but 0 is true) or "true"/"false" in any letter case.
    static std::optional<bool> toBoolean(const QString& text);

    // The user's file of a registry key (<key>.ini in $XDG_CONFIG_HOME, ~/.config when unset) and the
    // default user's, the system-wide one (in the first folder of $XDG_CONFIG_DIRS, /etc/xdg when unset).
    static QString userFile(const QString& key);
    static QString systemFile(const QString& key);

private:
    struct Entry
    {
        int section = -1; // index into m_sections; -1 before any section
        QString key;
        QByteArray rawValue;
        int firstLine = 0;
        int lastLine = 0;
    };
    struct Section
    {
        QString name;
        int headerLine = 0;
    };

    void parse();
    const Entry* find(const QString& section, const QString& key) const;

    std::vector<QByteArray> m_lines;
    QByteArray m_lineEnd = QByteArrayLiteral("\n");
    std::vector<Section> m_sections;
    std::vector<Entry> m_entries;
    QList<int> m_unreadable;
};
