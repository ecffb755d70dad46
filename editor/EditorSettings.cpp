#include "editor/EditorSettings.h"

#include <QFileInfo>
#include <QHash>
#include <QSettings>

#include <algorithm>

namespace {

// Reads and writes the values of one section, finding value names in any letter case as registry
// value names are found.
class Section
{
public:
    Section(QSettings& settings, const QString& name)
        : m_settings(settings)
    {
        m_settings.beginGroup(name);
        for (const QString& key : m_settings.childKeys())
            m_keys.insert(key.toLower(), key);
    }
    ~Section()
    {
        m_settings.endGroup();
    }

    int number(const char* name, int fallback) const
    {
        const auto it = m_keys.constFind(QString::fromLatin1(name).toLower());
        if (it == m_keys.constEnd())
            return fallback;
        const QVariant v = m_settings.value(*it);
        // An unquoted value with a comma comes back as a list, and is no number.
        if (v.typeId() == QMetaType::QStringList)
            return fallback;
        bool ok = false;
        const int value = v.toString().trimmed().toInt(&ok, 10);
        return ok ? value : fallback;
    }

    bool flag(const char* name, bool fallback) const
    {
        return number(name, fallback ? 1 : 0) != 0;
    }

    void write(const char* name, int value)
    {
        // An existing value keeps the letter case of its name: no second value beside it.
        const QString lower = QString::fromLatin1(name).toLower();
        const QString key = m_keys.value(lower, QString::fromLatin1(name));
        m_settings.setValue(key, QString::number(value));
    }

private:
    QSettings& m_settings;
    QHash<QString, QString> m_keys;
};

// Moves a rectangle onto the screen, shrinking it first where it is larger.
QRect onScreen(QRect r, const QRect& screen)
{
    if (screen.isEmpty())
        return r;
    r.setWidth(std::clamp(r.width(), 1, screen.width()));
    r.setHeight(std::clamp(r.height(), 1, screen.height()));
    r.moveLeft(std::clamp(r.left(), screen.left(), screen.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), screen.top(), screen.bottom() - r.height() + 1));
    return r;
}

} // namespace

QString EditorSettings::userFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KwOrvexFormwright")).fileName();
}

EditorSettings EditorSettings::read(const QString& fileName, const QRect& screen)
{
    EditorSettings s;
    QSettings settings(fileName, QSettings::IniFormat);
    {
        Section main(settings, QStringLiteral("MainApplication"));
        s.ShowKeyInspector = main.flag("ShowKeyInspector", true);
        s.ShowKeyStructure = main.flag("ShowKeyStructure", true);
        s.AllowFastKeyInput = main.flag("AllowFastKeyInput", true);
        s.UseUniCode = main.flag("UseUniCode", false);
        s.ExecuteOXWithSystemMenu = main.flag("ExecuteOXWithSystemMenu", false);
        s.MainWindowState = main.number("MainWindowState", 0);
        if (s.MainWindowState < 0 || s.MainWindowState > 2)
            s.MainWindowState = 0;
        // Each default is computed from the values read before it; halves round towards zero.
        const int width = main.number("MainWindowWidth", 680);
        const int height = main.number("MainWindowHeight", 530);
        const int left = main.number("MainWindowLeft", (screen.width() - width) / 2);
        const int top = main.number("MainWindowTop", (screen.height() - height) / 2);
        s.MainWindow = QRect(left, top, width, height);
    }
    {
        Section inspector(settings, QStringLiteral("KeyInspector"));
        const int left = inspector.number("KeyInspectorFormLeft", 5);
        const int top = inspector.number("KeyInspectorFormTop", 5);
        const int width = inspector.number("KeyInspectorFormWidth", 420);
        const int height = inspector.number("KeyInspectorFormHeight", 480);
        s.KeyInspector = QRect(left, top, width, height);
    }
    {
        Section structure(settings, QStringLiteral("KeyStructure"));
        const int width = structure.number("KeyStructureFormWidth", 277);
        const int height = structure.number("KeyStructureFormHeight", 263);
        const int left = structure.number("KeyStructureFormLeft", screen.width() - width - 10);
        const int top = structure.number("KeyStructureFormTop", height + 10);
        s.KeyStructure = QRect(left, top, width, height);
    }
    if (s.MainWindowState == 0)
        s.MainWindow = onScreen(s.MainWindow, screen);
    s.KeyInspector = onScreen(s.KeyInspector, screen);
    s.KeyStructure = onScreen(s.KeyStructure, screen);
    return s;
}

bool EditorSettings::write(const QString& fileName, QString* error) const
{
    QSettings settings(fileName, QSettings::IniFormat);
    {
        Section main(settings, QStringLiteral("MainApplication"));
        main.write("ShowKeyInspector", ShowKeyInspector);
        main.write("ShowKeyStructure", ShowKeyStructure);
        main.write("AllowFastKeyInput", AllowFastKeyInput);
        main.write("UseUniCode", UseUniCode);
        main.write("ExecuteOXWithSystemMenu", ExecuteOXWithSystemMenu);
        main.write("MainWindowState", MainWindowState);
        if (MainWindowState == 0) {
            main.write("MainWindowLeft", MainWindow.left());
            main.write("MainWindowTop", MainWindow.top());
            main.write("MainWindowWidth", MainWindow.width());
            main.write("MainWindowHeight", MainWindow.height());
        }
    }
    {
        Section inspector(settings, QStringLiteral("KeyInspector"));
        inspector.write("KeyInspectorFormLeft", KeyInspector.left());
        inspector.write("KeyInspectorFormTop", KeyInspector.top());
        inspector.write("KeyInspectorFormWidth", KeyInspector.width());
        inspector.write("KeyInspectorFormHeight", KeyInspector.height());
    }
    {
        Section structure(settings, QStringLiteral("KeyStructure"));
        structure.write("KeyStructureFormLeft", KeyStructure.left());
        structure.write("KeyStructureFormTop", KeyStructure.top());
        structure.write("KeyStructureFormWidth", KeyStructure.width());
        structure.write("KeyStructureFormHeight", KeyStructure.height());
    }
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    if (error) {
        *error = settings.status() == QSettings::AccessError
                     ? QStringLiteral("%1: keine Schreibberechtigung").arg(fileName)
                     : QStringLiteral("%1: Format-Fehler").arg(fileName);
    }
    return false;
}
