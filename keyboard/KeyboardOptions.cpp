#include "keyboard/KeyboardOptions.h"
#include "layout/TLetterPanelStyleInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>

namespace {

constexpr const char* kKey = "KwOrvex";
constexpr const char* kSection = "Options";
constexpr const char* kShowStartUpInfo = "ShowStartUpInfo";

// A section counts as the user's options only when it holds more than the start-up window's flag:
// that one value is all the keyboard itself ever writes there.
bool holdsOptions(QSettings& settings)
{
    if (!settings.childGroups().contains(QLatin1String(kSection)))
        return false;
    settings.beginGroup(QLatin1String(kSection));
    const QStringList keys = settings.childKeys();
    settings.endGroup();
    return keys.isEmpty() || keys.size() > 1
           || keys.first().compare(QLatin1String(kShowStartUpInfo), Qt::CaseInsensitive) != 0;
}

class Reader
{
public:
    Reader(QSettings& settings, QStringList& problems)
        : m_settings(settings)
        , m_problems(problems)
    {
        // Value names are found in any letter case, as registry value names are.
        for (const QString& key : m_settings.childKeys())
            m_keys.insert(key.toLower(), key);
    }

    void read(const char* name, bool& value)
    {
        const QVariant v = find(name);
        if (!v.isValid())
            return;
        // Any integer other than 0 is true, as a Boolean read from a number.
        const QString text = v.toString().trimmed().toLower();
        bool isNumber = false;
        const int number = text.toInt(&isNumber);
        if (isNumber)
            value = number != 0;
        else if (text == QLatin1String("true"))
            value = true;
        else if (text == QLatin1String("false"))
            value = false;
        else
            complain(name, v.toString());
    }

    void read(const char* name, int& value)
    {
        const QVariant v = find(name);
        if (!v.isValid())
            return;
        bool ok = false;
        const int i = v.toString().trimmed().toInt(&ok);
        if (ok)
            value = i;
        else
            complain(name, v.toString());
    }

    void read(const char* name, QString& value)
    {
        const QVariant v = find(name);
        if (!v.isValid())
            return;
        // An unquoted value with commas comes back as a list: it was one text.
        value = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", ")) : v.toString();
    }

private:
    QVariant find(const char* name) const
    {
        const auto it = m_keys.constFind(QString::fromLatin1(name).toLower());
        return it == m_keys.constEnd() ? QVariant() : m_settings.value(*it);
    }

    void complain(const char* name, const QString& text)
    {
        m_problems << QStringLiteral("%1: \"%2\" = \"%3\" ist kein gültiger Wert; der Standardwert gilt.")
                          .arg(m_settings.fileName(), QLatin1String(name), text);
    }

    QSettings& m_settings;
    QStringList& m_problems;
    QHash<QString, QString> m_keys;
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
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kKey)).fileName();
}

QString KeyboardOptions::systemFile()
{
    return QSettings(QSettings::IniFormat, QSettings::SystemScope, QLatin1String(kKey)).fileName();
}

KeyboardOptions KeyboardOptions::read(bool readLayoutChoice, int listedLayouts)
{
    KeyboardOptions o;
    o.SmallestFormCaption = QCoreApplication::translate("KeyboardOptions", "Tastatur");
    QSettings user(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kKey));
    QSettings system(QSettings::IniFormat, QSettings::SystemScope, QLatin1String(kKey));
    // One file answers for all values: Qt would otherwise take each missing user value from the
    // system file, and see the system file's section as the user's.
    user.setFallbacksEnabled(false);
    QSettings* settings = nullptr;
    if (holdsOptions(user))
        settings = &user;
    else if (system.childGroups().contains(QLatin1String(kSection)))
        settings = &system;
    if (!settings)
        return o;
    o.Source = settings->fileName();
    if (settings->status() != QSettings::NoError)
        o.Problems << QStringLiteral("%1: die Datei ist nicht lesbar.").arg(o.Source);
    settings->beginGroup(QLatin1String(kSection));
    Reader r(*settings, o.Problems);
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
    }
    settings->endGroup();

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
    // Edited as text, not through QSettings: that would rewrite the whole file in its own way
    // (comments, order, quoting), and the user's file is the user's.
    const QString path = userFile();
    QByteArray text;
    QFile in(path);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(path, in.errorString());
            return false;
        }
        text = in.readAll();
        in.close();
    }
    const QByteArray eol = text.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QByteArray entry = QByteArray(kShowStartUpInfo) + (value ? "=true" : "=false");
    qsizetype section = -1;
    qsizetype sectionEnd = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray trimmed = lines[i].trimmed();
        if (trimmed.startsWith('[')) {
            if (section >= 0) {
                sectionEnd = i;
                break;
            }
            if (trimmed.compare(QByteArray("[") + kSection + "]", Qt::CaseInsensitive) == 0)
                section = i;
        }
    }
    bool written = false;
    if (section >= 0) {
        for (qsizetype i = section + 1; i < sectionEnd && !written; ++i) {
            const QByteArray name = lines[i].split('=').first().trimmed();
            if (lines[i].contains('=') && name.compare(kShowStartUpInfo, Qt::CaseInsensitive) == 0) {
                lines[i] = entry;
                written = true;
            }
        }
        if (!written) {
            // After the section's last value, before the blank lines that part it from the next.
            qsizetype at = sectionEnd;
            while (at > section + 1 && lines[at - 1].trimmed().isEmpty())
                --at;
            lines.insert(at, entry);
        }
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QByteArray();
        lines << QByteArray("[") + kSection + "]" << entry;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, out.errorString());
        return false;
    }
    out.write(lines.join(eol) + eol);
    if (!out.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}
