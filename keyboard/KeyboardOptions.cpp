#include "keyboard/KeyboardOptions.h"

#include <QCoreApplication>
#include <QHash>
#include <QSettings>

#include <algorithm>

namespace {

constexpr const char* kKey = "KwOrvex";
constexpr const char* kSection = "Options";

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

} // namespace

QString KeyboardOptions::userFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kKey)).fileName();
}

QString KeyboardOptions::systemFile()
{
    return QSettings(QSettings::IniFormat, QSettings::SystemScope, QLatin1String(kKey)).fileName();
}

KeyboardOptions KeyboardOptions::read(bool readLayoutChoice)
{
    KeyboardOptions o;
    o.SmallestFormCaption = QCoreApplication::translate("KeyboardOptions", "Tastatur");
    QSettings user(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kKey));
    QSettings system(QSettings::IniFormat, QSettings::SystemScope, QLatin1String(kKey));
    // One file answers for all values: Qt would otherwise take each missing user value from the
    // system file, and see the system file's section as the user's.
    user.setFallbacksEnabled(false);
    QSettings* settings = nullptr;
    if (user.childGroups().contains(QLatin1String(kSection)))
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
    if (readLayoutChoice) {
        r.read("KeyboardLayoutFilename", o.KeyboardLayoutFilename);
        r.read("LetterStyle", o.LetterStyle);
    }
    settings->endGroup();

    // Values the keyboard cannot work with are brought into range: an interval of at least 0 ms, an
    // alpha value of 0..255, a style or list selection of at least 0, a known delivery kind.
    o.FocusIntervall = std::max(0, o.FocusIntervall);
    o.PostMessageDelay = std::max(0, o.PostMessageDelay);
    o.Transparency = std::clamp(o.Transparency, 0, 255);
    o.LetterStyle = std::max(0, o.LetterStyle);
    if (o.SimulateKind < 0 || o.SimulateKind > 5) {
        o.Problems << QStringLiteral("%1: \"SimulateKind\" = %2 ist keine bekannte Art; 5 gilt.")
                          .arg(o.Source)
                          .arg(o.SimulateKind);
        o.SimulateKind = 5;
    }
    return o;
}
