#include "keyboard/KeyboardOptions.h"
#include "layout/TLetterPanelStyleInfo.h"
#include "persistence/IniFile.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kKey = "KwOrvex";
constexpr const char* kSection = "Options";
constexpr const char* kShowStartUpInfo = "ShowStartUpInfo";

// A section counts as the user's options only when it holds more than the start-up window's flag:
// that one value is all the keyboard itself ever writes there.
bool holdsOptions(const IniFile& settings)
{
    if (!settings.hasSection(QLatin1String(kSection)))
        return false;
    const QStringList keys = settings.keys(QLatin1String(kSection));
    return keys.isEmpty() || keys.size() > 1
           || keys.first().compare(QLatin1String(kShowStartUpInfo), Qt::CaseInsensitive) != 0;
}

// How many single-letter changes (insert, delete, replace; letter case aside) turn a into b.
int editDistance(const QString& a, const QString& b)
{
    std::vector<int> previous(std::size_t(b.size()) + 1);
    std::vector<int> current(previous.size());
    for (std::size_t j = 0; j < previous.size(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 0; i < a.size(); ++i) {
        current[0] = int(i) + 1;
        for (qsizetype j = 0; j < b.size(); ++j) {
            const int replace = previous[std::size_t(j)] + (a.at(i).toLower() == b.at(j).toLower() ? 0 : 1);
            current[std::size_t(j) + 1] =
                std::min({previous[std::size_t(j) + 1] + 1, current[std::size_t(j)] + 1, replace});
        }
        std::swap(previous, current);
    }
    return previous.back();
}

// Reads the values of the [Options] section; section and value names are found in any letter case.
// Every name it is asked for counts as an option's; a name in the section that none is asked for is
// reported, since a misspelt name would otherwise leave its option at the default without a word.
class Reader
{
public:
    Reader(const IniFile& settings, const QString& fileName, QStringList& problems)
        : m_settings(settings)
        , m_fileName(fileName)
        , m_problems(problems)
    {}

    void read(const char* name, bool& value)
    {
        const std::optional<QString> text = find(name);
        if (!text)
            return;
        if (const std::optional<bool> b = IniFile::toBoolean(*text))
            value = *b;
        else
            complain(name, *text);
    }

    void read(const char* name, int& value)
    {
        const std::optional<QString> text = find(name);
        if (!text)
            return;
        if (const std::optional<int> i = IniFile::toInteger(*text))
            value = *i;
        else
            complain(name, *text);
    }

    void read(const char* name, QString& value)
    {
        // An unquoted value with commas is one text all the same (the reader joins its parts).
        if (const std::optional<QString> text = find(name))
            value = *text;
    }

    // An option that is read only in some cases (the layout choice without a command-line argument):
    // its name is known all the same.
    void skip(const char* name)
    {
        m_known << QLatin1String(name);
    }

    // One line for each name in the section that is no option's, with the option it most likely meant.
    void reportUnknownNames()
    {
        for (const QString& name : m_settings.keys(QLatin1String(kSection))) {
            if (m_known.contains(name, Qt::CaseInsensitive))
                continue;
            QString text =
                QStringLiteral("%1: \"%2\" ist keine bekannte Einstellung und wird übergangen").arg(m_fileName, name);
            const QString meant = nearestKnown(name);
            if (!meant.isEmpty())
                text += QStringLiteral("; gemeint ist wohl \"%1\"").arg(meant);
            m_problems << text + QLatin1Char('.');
        }
    }

private:
    std::optional<QString> find(const char* name)
    {
        m_known << QLatin1String(name);
        return m_settings.value(QLatin1String(kSection), QLatin1String(name));
    }

    // A slip of a letter or two, never a different word: at most 2 changes, and fewer than a third of
    // the name's letters.
    QString nearestKnown(const QString& name) const
    {
        QString nearest;
        int best = std::min<int>(2, int(name.size() - 1) / 3);
        for (const QString& known : m_known) {
            const int distance = editDistance(name, known);
            if (distance <= best && (nearest.isEmpty() || distance < best)) {
                nearest = known;
                best = distance;
            }
        }
        return nearest;
    }

    void complain(const char* name, const QString& text)
    {
        m_problems << QStringLiteral("%1: \"%2\" = \"%3\" ist kein gültiger Wert; der Standardwert gilt.")
                          .arg(m_fileName, QLatin1String(name), text);
    }

    const IniFile& m_settings;
    const QString& m_fileName;
    QStringList& m_problems;
    QStringList m_known;
};

// Brings values the keyboard cannot work with into range, one line in the problems for each.
class RangeCheck
{
public:
    RangeCheck(const QString& source, QStringList& problems)
        : m_source(source)
        , m_problems(problems)
    {}

    // Below low: low is used.
    void atLeast(const char* name, int& value, int low)
    {
        if (value >= low)
            return;
        report(QStringLiteral("\"%1\" = %2 ist kleiner als %3; %3 gilt.").arg(QLatin1String(name)).arg(value).arg(low));
        value = low;
    }

    // Outside low..high: the nearer end is used.
    void clamp(const char* name, int& value, int low, int high)
    {
        if (value >= low && value <= high)
            return;
        const int used = std::clamp(value, low, high);
        reportOutside(name, value, low, high, used);
        value = used;
    }

    // Outside low..high: fallback is used.
    void replace(const char* name, int& value, int low, int high, int fallback)
    {
        if (value >= low && value <= high)
            return;
        reportOutside(name, value, low, high, fallback);
        value = fallback;
    }

    // Below minimum: fallback; beyond the coordinate limit: the limit.
    void size(const char* name, int& value, int minimum, int fallback)
    {
        if (value < minimum) {
            report(QStringLiteral("\"%1\" = %2 ist kleiner als %3; %4 gilt.")
                       .arg(QLatin1String(name))
                       .arg(value)
                       .arg(minimum)
                       .arg(fallback));
            value = fallback;
        } else {
            clamp(name, value, minimum, KeyboardOptions::CoordinateLimit);
        }
    }

    // 0 is the layout file, 1 to 8 the built-in styles, 9 onward the listed layouts.
    void letterStyle(int& value, int listedLayouts, int fallback)
    {
        const int last = lpsStandardFrench + listedLayouts;
        if (value >= 0 && value <= last)
            return;
        const TLetterPanelStyleInfo styles;
        const QString unknown =
            QStringLiteral("\"LetterStyle\" = %1 ist keine bekannte Stil-Nummer (0..%2); ").arg(value).arg(last);
        if (value > last) {
            // A selection past the end of the list selects nothing: the window keeps the layout it was
            // created with, as a layout id that matches nothing does.
            report(unknown
                   + QStringLiteral("es wird kein Layout gewählt, die Tastatur behält ihr erstes Layout \"%1\".")
                         .arg(styles.GetStyleName(lpsTypewriter)));
            return;
        }
        // 0, the nearest number, would load whatever "KeyboardLayoutFilename" holds, often nothing.
        report(unknown
               + QStringLiteral("%1 gilt (\"%2\").")
                     .arg(fallback)
                     .arg(styles.GetStyleName(static_cast<TLetterPanelStyle>(fallback))));
        value = fallback;
    }

private:
    void reportOutside(const char* name, int value, int low, int high, int used)
    {
        report(QStringLiteral("\"%1\" = %2 liegt außerhalb von %3..%4; %5 gilt.")
                   .arg(QLatin1String(name))
                   .arg(value)
                   .arg(low)
                   .arg(high)
                   .arg(used));
    }

    void report(const QString& text)
    {
        m_problems << m_source + QStringLiteral(": ") + text;
    }

    const QString& m_source;
    QStringList& m_problems;
};

} // namespace

QString KeyboardOptions::userFile()
{
    return IniFile::userFile(QLatin1String(kKey));
}

QString KeyboardOptions::systemFile()
{
    return IniFile::systemFile(QLatin1String(kKey));
}

KeyboardOptions KeyboardOptions::read(bool readLayoutChoice, int listedLayouts)
{
    KeyboardOptions o;
    o.SmallestFormCaption = QCoreApplication::translate("KeyboardOptions", "Tastatur");
    // One file answers for all values: the user's when it has options, else the system-wide one. A file
    // that cannot be read is said to be so and counts as missing.
    IniFile user;
    IniFile system;
    QString why;
    if (!user.load(userFile(), &why))
        o.Problems << why;
    const IniFile* settings = nullptr;
    if (holdsOptions(user)) {
        settings = &user;
        o.Source = userFile();
    } else if (!system.load(systemFile(), &why)) {
        o.Problems << why;
    } else if (system.hasSection(QLatin1String(kSection))) {
        settings = &system;
        o.Source = systemFile();
    }
    if (!settings)
        return o;
    for (const int line : settings->unreadableLines())
        o.Problems << QStringLiteral("%1: Zeile %2 ist keine Einstellung und wird übergangen.").arg(o.Source).arg(line);
    Reader r(*settings, o.Source, o.Problems);
    r.read("StupidEdit", o.StupidEdit);
    r.read("RepeatedSimulation", o.RepeatedSimulation);
    r.read("UseUniCode", o.UseUniCode);
    r.read("SimulateKind", o.SimulateKind);
    r.read("PostMessageDelay", o.PostMessageDelay);
    r.read("FocusIntervall", o.FocusIntervall);
    r.read("AutoBringToFront", o.AutoBringToFront);
    r.read("KeyboardMoveAble", o.KeyboardMoveAble);
    if (o.KeyboardMoveAble)
        r.read("KeyboardResizeAble", o.KeyboardResizeAble);
    else
        r.skip("KeyboardResizeAble");
    r.read("Left", o.Left);
    r.read("Top", o.Top);
    r.read("Width", o.Width);
    r.read("ClientHeight", o.ClientHeight);
    r.read("ScreenAlign", o.ScreenAlign);
    r.read("AutoUpperCaption", o.AutoUpperCaption);
    r.read("StartSmall", o.StartSmall);
    r.read("Smallest", o.Smallest);
    r.read("SmallFormClientWidth", o.SmallFormClientWidth);
    r.read("SmallFormClientHeight", o.SmallFormClientHeight);
    r.read("SmallFormLeft", o.SmallFormLeft);
    r.read("SmallFormTop", o.SmallFormTop);
    r.read("SmallestFormClientWidth", o.SmallestFormClientWidth);
    r.read("SmallestFormClientHeight", o.SmallestFormClientHeight);
    r.read("SmallestFormLeft", o.SmallestFormLeft);
    r.read("SmallestFormTop", o.SmallestFormTop);
    r.read("SmallestFormCaption", o.SmallestFormCaption);
    r.read("AutoActivate", o.AutoActivate);
    r.read("RealControls", o.RealControls);
    r.read("LeftMoveButtonsVisible", o.LeftMoveButtonsVisible);
    r.read("ActAsApplicationBar", o.ActAsApplicationBar);
    r.read("SpeakOnClick", o.SpeakOnClick);
    r.read("SoundOnClick", o.SoundOnClick);
    r.read("SoundOnClickName", o.SoundOnClickName);
    r.read("SpeakOnClickModule", o.SpeakOnClickModule);
    r.read("Transparency", o.Transparency);
    r.read("SystemMonitorProgram", o.SystemMonitorProgram);
    r.read(kShowStartUpInfo, o.ShowStartUpInfo);
    if (readLayoutChoice) {
        r.read("KeyboardLayoutFilename", o.KeyboardLayoutFilename);
        r.read("LetterStyle", o.LetterStyle);
    } else {
        r.skip("KeyboardLayoutFilename");
        r.skip("LetterStyle");
    }
    r.reportUnknownNames();

    const KeyboardOptions defaults;
    RangeCheck check(o.Source, o.Problems);
    // A delay or interval below 0 ms is none at all (an interval of 0 stops the focus timer).
    check.atLeast("PostMessageDelay", o.PostMessageDelay, 0);
    check.atLeast("FocusIntervall", o.FocusIntervall, 0);
    check.clamp("Transparency", o.Transparency, 0, 255);
    check.replace("SimulateKind", o.SimulateKind, 0, 5, defaults.SimulateKind);
    // Any other alignment would place the window freely all the same, but turn its side buttons' arrows.
    check.replace("ScreenAlign", o.ScreenAlign, 0, 4, defaults.ScreenAlign);
    check.clamp("Left", o.Left, -CoordinateLimit, CoordinateLimit);
    check.clamp("Top", o.Top, -CoordinateLimit, CoordinateLimit);
    // Too small a size is most likely a slip: the default size is known to work, the bare minimum
    // hardly. Whether the window fits the screen is only known where it is placed.
    check.size("Width", o.Width, MinimumSize.width(), defaults.Width);
    check.size("ClientHeight", o.ClientHeight, MinimumSize.height(), defaults.ClientHeight);
    if (readLayoutChoice)
        check.letterStyle(o.LetterStyle, listedLayouts, defaults.LetterStyle);
    return o;
}

bool KeyboardOptions::writeShowStartUpInfo(bool value, QString* error)
{
    // Only this value's line changes: the user's file is the user's, its comments and order included.
    // A file that cannot be read is not written either, lest its other lines be lost.
    const QString path = userFile();
    IniFile settings;
    if (!settings.load(path, error))
        return false;
    settings.setValue(QLatin1String(kSection),
                      QLatin1String(kShowStartUpInfo),
                      value ? QStringLiteral("true") : QStringLiteral("false"));
    return settings.save(path, error);
}
