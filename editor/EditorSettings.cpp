/*
 * Reads and writes the editor's settings through IniFile. read loads the file, takes each value
 * through Section with a default for whatever is missing or unreadable, then pulls the window
 * rectangles onto the given screen. write loads the file again, overwrites only the editor's
 * values and saves it. The main window's bounds are always read, but clamped and written only when
 * MainWindowState is 0.
 */
#include "editor/EditorSettings.h"

#include "persistence/IniFile.h"

#include <algorithm>

namespace vexedit {

namespace {

// Reads the values of one section; a value that is missing or no decimal number gives the fallback.
class Section
{
public:
    Section(const IniFile& settings, const QString& name)
        : m_settings(settings)
        , m_name(name)
    {}

    // True when the key is present, whatever its text; read uses this to tell stored bounds from
    // defaults.
    bool has(const char* name) const
    {
        return m_settings.value(m_name, QLatin1String(name)).has_value();
    }

    int number(const char* name, int fallback) const
    {
        const std::optional<QString> text = m_settings.value(m_name, QLatin1String(name));
        // A present value that IniFile::toInteger rejects gives the fallback, as a missing one
        // does.
        return text ? IniFile::toInteger(*text).value_or(fallback) : fallback;
    }

    bool flag(const char* name, bool fallback) const
    {
        const std::optional<QString> text = m_settings.value(m_name, QLatin1String(name));
        return text ? IniFile::toBoolean(*text).value_or(fallback) : fallback;
    }

private:
    const IniFile& m_settings;
    QString m_name;
};

// Moves a rectangle onto the screen, shrinking it first where it is larger.
QRect onScreen(QRect r, const QRect& screen)
{
    // An empty screen rectangle leaves r as it is, which also keeps the lower bound of std::clamp
    // from exceeding its upper one.
    if (screen.isEmpty())
        return r;
    r.setWidth(std::clamp(r.width(), 1, screen.width()));
    r.setHeight(std::clamp(r.height(), 1, screen.height()));
    // The upper bound is the last left edge that still fits: screen (0,0,1024,768) and r
    // (900,-20,300,200) give left clamp(900,0,724) = 724 and top clamp(-20,0,568) = 0.
    r.moveLeft(std::clamp(r.left(), screen.left(), screen.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), screen.top(), screen.bottom() - r.height() + 1));
    return r;
}

} // namespace

QString EditorSettings::userFile()
{
    return IniFile::userFile(QStringLiteral("KwOrvexFormwright"));
}

EditorSettings EditorSettings::read(const QString& fileName, const QRect& screen)
{
    EditorSettings s;
    // A file that cannot be read gives the defaults, as a missing one does.
    IniFile settings;
    settings.load(fileName);
    {
        Section main(settings, QStringLiteral("MainApplication"));
        s.ShowKeyInspector = main.flag("ShowKeyInspector", true);
        s.ShowKeyStructure = main.flag("ShowKeyStructure", true);
        s.AllowFastKeyInput = main.flag("AllowFastKeyInput", true);
        s.UseUniCode = main.flag("UseUniCode", false);
        s.ExecuteOXWithSystemMenu = main.flag("ExecuteOXWithSystemMenu", false);
        s.MainWindowState = main.number("MainWindowState", 0);
        // Any other number falls back to the normal state, so write and the bounds clamp below
        // only ever see 0, 1 or 2.
        if (s.MainWindowState < 0 || s.MainWindowState > 2)
            s.MainWindowState = 0;
        // Each default is computed from the values read before it; halves round towards zero.
        const int width = main.number("MainWindowWidth", 680);
        const int height = main.number("MainWindowHeight", 530);
        // With a 1024x768 screen and no stored values, left is (1024-680)/2 = 172 and top is
        // (768-530)/2 = 119.
        const int left = main.number("MainWindowLeft", (screen.width() - width) / 2);
        const int top = main.number("MainWindowTop", (screen.height() - height) / 2);
        s.MainWindow = QRect(left, top, width, height);
        s.MainWindowBoundsStored = main.has("MainWindowLeft") || main.has("MainWindowTop")
                                   || main.has("MainWindowWidth") || main.has("MainWindowHeight");
    }
    {
        Section inspector(settings, QStringLiteral("KeyInspector"));
        const int left = inspector.number("KeyInspectorFormLeft", 5);
        const int top = inspector.number("KeyInspectorFormTop", 5);
        const int width = inspector.number("KeyInspectorFormWidth", 420);
        const int height = inspector.number("KeyInspectorFormHeight", 480);
        s.KeyInspector = QRect(left, top, width, height);
        s.KeyInspectorPlaceStored = inspector.has("KeyInspectorFormLeft") || inspector.has("KeyInspectorFormTop");
    }
    {
        Section structure(settings, QStringLiteral("KeyStructure"));
        const int width = structure.number("KeyStructureFormWidth", 277);
        const int height = structure.number("KeyStructureFormHeight", 263);
        // The defaults put the window at the screen's right: left is 1024 - 277 - 10 = 737 and top
        // is 263 + 10 = 273.
        const int left = structure.number("KeyStructureFormLeft", screen.width() - width - 10);
        const int top = structure.number("KeyStructureFormTop", height + 10);
        s.KeyStructure = QRect(left, top, width, height);
        s.KeyStructurePlaceStored = structure.has("KeyStructureFormLeft") || structure.has("KeyStructureFormTop");
    }
    // A minimised or maximised main window keeps its bounds as read, while the tool windows are
    // clamped in every state.
    if (s.MainWindowState == 0)
        s.MainWindow = onScreen(s.MainWindow, screen);
    s.KeyInspector = onScreen(s.KeyInspector, screen);
    s.KeyStructure = onScreen(s.KeyStructure, screen);
    return s;
}

bool EditorSettings::write(const QString& fileName, QString* error) const
{
    // The values' lines change, every other line of the file stays. A file that cannot be read is not
    // written either, lest its other lines be lost.
    IniFile settings;
    if (!settings.load(fileName, error))
        return false;
    // QString::number turns each value into decimal text; the flags pass as bool promoted to int,
    // so they are written as 1 or 0.
    const auto write = [&settings](const QString& section, const char* name, int value) {
        settings.setValue(section, QLatin1String(name), QString::number(value));
    };
    const QString main = QStringLiteral("MainApplication");
    write(main, "ShowKeyInspector", ShowKeyInspector);
    write(main, "ShowKeyStructure", ShowKeyStructure);
    write(main, "AllowFastKeyInput", AllowFastKeyInput);
    write(main, "UseUniCode", UseUniCode);
    write(main, "ExecuteOXWithSystemMenu", ExecuteOXWithSystemMenu);
    write(main, "MainWindowState", MainWindowState);
    // Outside the normal state the stored bounds lines are left untouched, so the last normal
    // bounds survive a session that ends maximised.
    if (MainWindowState == 0) {
        write(main, "MainWindowLeft", MainWindow.left());
        write(main, "MainWindowTop", MainWindow.top());
        write(main, "MainWindowWidth", MainWindow.width());
        write(main, "MainWindowHeight", MainWindow.height());
    }
    const QString inspector = QStringLiteral("KeyInspector");
    write(inspector, "KeyInspectorFormLeft", KeyInspector.left());
    write(inspector, "KeyInspectorFormTop", KeyInspector.top());
    write(inspector, "KeyInspectorFormWidth", KeyInspector.width());
    write(inspector, "KeyInspectorFormHeight", KeyInspector.height());
    const QString structure = QStringLiteral("KeyStructure");
    write(structure, "KeyStructureFormLeft", KeyStructure.left());
    write(structure, "KeyStructureFormTop", KeyStructure.top());
    write(structure, "KeyStructureFormWidth", KeyStructure.width());
    write(structure, "KeyStructureFormHeight", KeyStructure.height());
    // The result and error come from IniFile::save, after every value has been set in memory.
    return settings.save(fileName, error);
}

} // namespace vexedit
