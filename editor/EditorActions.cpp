/*
 * Builds the editor's actions, its menu bar and three tool bars on one main window, which owns
 * every action and menu. The constructor first makes every action through makeAction. makeAction
 * names the action, gives its shortcut to the whole application, derives its tool-bar caption and
 * adds it to the window. Only after that do createMenus and createToolBars place the stored
 * pointers. An action can sit in a menu and on a tool bar at once, since both hold the same
 * object, so its enabled or checked state shows in both.
 */
#include "editor/EditorActions.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace vexedit {

namespace {

// Every action is parented to the window and lives as long as it does. The shortcut defaults to
// none.
QAction* makeAction(QMainWindow& window, const char* name, const QString& text, const QKeySequence& shortcut = {})
{
    auto* action = new QAction(text, &window);
    // The object name is the given C string, so an action can be found by name with findChild on
    // the window.
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    // ApplicationShortcut lets the key fire while any window of the program is active, not only
    // the main window, the tool windows included.
    action->setShortcutContext(Qt::ApplicationShortcut);
    // The tool bars show text only, and this is the text they show: mnemonic marks are dropped, so
    // "Ö&ffnen..." reads "Öffnen...".
    action->setIconText(EditorActions::plainCaption(action));
    // Shortcuts of actions that no visible menu or tool bar holds must still work.
    window.addAction(action);
    return action;
}

QAction* makeCheckAction(QMainWindow& window, const char* name, const QString& text, const QKeySequence& shortcut = {})
{
    QAction* action = makeAction(window, name, text, shortcut);
    // Checkable, so the menu draws a tick and each trigger flips the state.
    action->setCheckable(true);
    return action;
}

QMenu* newMenu(QWidget* parent, const char* name, const QString& title)
{
    // Menus are parented to the window, not to the bar or the menu above, so the window owns every
    // menu.
    auto* menu = new QMenu(title, parent);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

// A menu of the menu bar.
QMenu* addMenu(QWidget* parent, QMenuBar& bar, const char* name, const QString& title)
{
    QMenu* menu = newMenu(parent, name, title);
    bar.addMenu(menu);
    return menu;
}

// A menu in another menu.
QMenu* addSubMenu(QWidget* parent, QMenu& into, const char* name, const QString& title)
{
    QMenu* menu = newMenu(parent, name, title);
    into.addMenu(menu);
    return menu;
}

QToolBar* makeToolBar(QMainWindow& window, const char* name, const QString& title)
{
    auto* bar = new QToolBar(title, &window);
    bar->setObjectName(QLatin1String(name));
    // makeAction sets no icon, so text only: each button shows its action's iconText.
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Every bar goes to the top area in the order it is made. The breaks in createToolBars put
    // each bar on its own row.
    window.addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

} // namespace

QString EditorActions::plainCaption(const QAction* action)
{
    QString text = action->text();
    // "&&" stands for one ampersand; a single one marks the mnemonic.
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

EditorActions::EditorActions(QMainWindow& window)
{
    using K = QKeySequence;
    // Every action must exist before createMenus and createToolBars run, since those two read
    // these members.
    NewLayoutAction = makeAction(window, "NewLayoutAction", QStringLiteral("&Neu..."));
    // F1 to F7, F9, F11 and F12 each go to exactly one action in this constructor.
    OpenDocumentAction = makeAction(window, "OpenDocumentAction", QStringLiteral("Ö&ffnen..."), K(Qt::Key_F1));
    SaveDocumentAction = makeAction(window, "SaveDocumentAction", QStringLiteral("&Speichern"), K(Qt::Key_F2));
    SaveDocumentAsAction = makeAction(window, "SaveDocumentAsAction", QStringLiteral("Speichern &unter..."));
    SaveAsTemplateAction = makeAction(window, "SaveAsTemplateAction", QStringLiteral("Als &Vorlage speichern..."));
    CloseApplicationAction = makeAction(window, "CloseApplicationAction", QStringLiteral("&Ende"));

    TestLayoutAction = makeAction(window, "TestLayoutAction", QStringLiteral("Im Orvex &testen"), K(Qt::Key_F9));
    StopTestLayoutAction = makeAction(window, "StopTestLayoutAction", QStringLiteral("Orvex sto&ppen"));
    // Insert adds a key and Ctrl+Insert a row. Ctrl+Delete deletes a key and Ctrl+Shift+Delete a
    // row.
    AppendLetterAction =
        makeAction(window, "AppendLetterAction", QStringLiteral("Taste &hinzufügen"), K(Qt::Key_Insert));
    InsertLetterBeforeAction = makeAction(window, "InsertLetterBeforeAction", QStringLiteral("Taste &davor einfügen"));
    InsertLetterAfterAction = makeAction(window, "InsertLetterAfterAction", QStringLiteral("Taste da&nach einfügen"));
    DeleteActiveLetterAction = makeAction(
        window, "DeleteActiveLetterAction", QStringLiteral("Aktuelle Taste &löschen"), K(Qt::CTRL | Qt::Key_Delete));
    SetStandardColorsAction = makeAction(window, "SetStandardColorsAction", QStringLiteral("Farb&standard"));
    SelectColorAction = makeAction(window, "SelectColorAction", QStringLiteral("&Farbe wählen..."), K(Qt::Key_F4));
    SelectLetterColorAction =
        makeAction(window, "SelectLetterColorAction", QStringLiteral("Sch&riftfarbe wählen..."), K(Qt::Key_F5));
    ClearPictureAction = makeAction(window, "ClearPictureAction", QStringLiteral("Bild &löschen"));
    OpenExternalPictureAction =
        makeAction(window, "OpenExternalPictureAction", QStringLiteral("Bild l&aden..."), K(Qt::Key_F6));
    SetInternalPictureAction =
        makeAction(window, "SetInternalPictureAction", QStringLiteral("&Internes Bild wählen..."), K(Qt::Key_F7));
    SelectLetterFontAction = makeAction(window, "SelectLetterFontAction", QStringLiteral("&Schrift wählen..."));
    SelectAllLetterFontAction =
        makeAction(window, "SelectAllLetterFontAction", QStringLiteral("Schrift für &Alle wählen..."));
    GetUniCodeKeyAction = makeAction(window, "GetUniCodeKeyAction", QStringLiteral("&UniCode-Taste erstellen..."));
    GetBuiltInLayoutKeyAction =
        makeAction(window, "GetBuiltInLayoutKeyAction", QStringLiteral("Built-&In-Taste (Layout) erstellen..."));
    AppendLineAction =
        makeAction(window, "AppendLineAction", QStringLiteral("Zeile &hinzufügen"), K(Qt::CTRL | Qt::Key_Insert));
    InsertLineBeforeAction = makeAction(window, "InsertLineBeforeAction", QStringLiteral("Zeile &davor einfügen"));
    InsertLineAfterAction = makeAction(window, "InsertLineAfterAction", QStringLiteral("Zeile da&nach einfügen"));
    // Not Ctrl+Del as well: one shortcut on two actions is ambiguous in Qt, and neither would fire.
    DeleteActiveLineAction = makeAction(window,
                                        "DeleteActiveLineAction",
                                        QStringLiteral("Aktuelle Zeile &löschen"),
                                        K(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    SetKeyTypeAction = makeAction(window, "SetKeyTypeAction", QStringLiteral("&Tastentyp wählen..."), K(Qt::Key_F3));
    AboutAction = makeAction(window, "AboutAction", QStringLiteral("&Informationen..."), K(Qt::CTRL | Qt::Key_A));
    // The only action whose name does not end in Action. It is placed in no menu or tool bar built
    // here.
    loadInternalLayout = makeAction(window, "loadInternalLayout", QStringLiteral("internes Layout laden ..."));

    // Two window toggles and three settings are checkable. Their state is not set here, so each
    // starts unchecked.
    ShowKeyInspectorAction =
        makeCheckAction(window, "ShowKeyInspectorAction", QStringLiteral("Tasten-&Inspektor"), K(Qt::Key_F11));
    ShowKeyStructureAction =
        makeCheckAction(window, "ShowKeyStructureAction", QStringLiteral("Tasten-&Struktur"), K(Qt::Key_F12));
    CustomizeAction = makeAction(window, "CustomizeAction", QStringLiteral("&Anpassen..."));
    AllowFastKeyInputAction =
        makeCheckAction(window, "AllowFastKeyInputAction", QStringLiteral("&schnelle Tasteneingabe zulassen"));
    UseUniCodeAction =
        makeCheckAction(window, "UseUniCodeAction", QStringLiteral("&Unterstützung für UniCode aktivieren"));
    ExecuteOXWithSystemMenuAction =
        makeCheckAction(window, "ExecuteOXWithSystemMenuAction", QStringLiteral("&Orvex mit Systemleiste"));
    SaveSettingsAction = makeAction(window, "SaveSettingsAction", QStringLiteral("&jetzt Einstellungen speichern"));

    createMenus(window);
    createToolBars(window);
}

void EditorActions::createMenus(QMainWindow& window)
{
    // menuBar() makes the window's bar on its first call. The bar gets the object name MainMenu1.
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    // Datei: new, then open and the two saves, then the template, then quit, with each group
    // parted by a separator.
    QMenu* file = addMenu(&window, *bar, "DateiMenu", QStringLiteral("&Datei"));
    file->addAction(NewLayoutAction);
    file->addSeparator();
    file->addActions({OpenDocumentAction, SaveDocumentAction, SaveDocumentAsAction});
    file->addSeparator();
    file->addAction(SaveAsTemplateAction);
    file->addSeparator();
    file->addAction(CloseApplicationAction);

    QMenu* actions = addMenu(&window, *bar, "AktionenMenu", QStringLiteral("&Aktionen"));
    actions->addActions({TestLayoutAction, StopTestLayoutAction});
    actions->addSeparator();
    // Tasten nests three menus of its own, for colours, pictures and fonts, between the delete
    // entry and the two commands that make special keys.
    QMenu* keys = addSubMenu(&window, *actions, "TastenMenu", QStringLiteral("T&asten"));
    keys->addActions({AppendLetterAction, InsertLetterBeforeAction, InsertLetterAfterAction});
    keys->addSeparator();
    keys->addAction(DeleteActiveLetterAction);
    keys->addSeparator();
    QMenu* colors = addSubMenu(&window, *keys, "TastenfarbenMenu", QStringLiteral("Tasten&farben"));
    colors->addAction(SetStandardColorsAction);
    colors->addSeparator();
    colors->addActions({SelectColorAction, SelectLetterColorAction});
    QMenu* pictures = addSubMenu(&window, *keys, "TastenbilderMenu", QStringLiteral("Tasten&bilder"));
    pictures->addAction(ClearPictureAction);
    pictures->addSeparator();
    pictures->addActions({OpenExternalPictureAction, SetInternalPictureAction});
    QMenu* fonts = addSubMenu(&window, *keys, "TastenschriftMenu", QStringLiteral("Tasten&schrift"));
    fonts->addActions({SelectLetterFontAction, SelectAllLetterFontAction});
    keys->addSeparator();
    keys->addActions({GetUniCodeKeyAction, GetBuiltInLayoutKeyAction});
    // Zeilen sits beside Tasten inside Aktionen, not on the menu bar.
    QMenu* lines = addSubMenu(&window, *actions, "ZeilenMenu", QStringLiteral("&Zeilen"));
    lines->addActions({AppendLineAction, InsertLineBeforeAction, InsertLineAfterAction});
    lines->addSeparator();
    lines->addAction(DeleteActiveLineAction);

    // Fenster holds the two tool-window toggles above the customizing command.
    QMenu* windows = addMenu(&window, *bar, "FensterMenu", QStringLiteral("&Fenster"));
    windows->addActions({ShowKeyInspectorAction, ShowKeyStructureAction});
    windows->addSeparator();
    windows->addAction(CustomizeAction);

    // Einstellungen holds the three checkable settings and the command that saves settings at
    // once.
    QMenu* settings = addMenu(&window, *bar, "EinstellungenMenu", QStringLiteral("&Einstellungen"));
    settings->addActions({AllowFastKeyInputAction, UseUniCodeAction});
    settings->addSeparator();
    settings->addAction(ExecuteOXWithSystemMenuAction);
    settings->addSeparator();
    settings->addAction(SaveSettingsAction);

    QMenu* help = addMenu(&window, *bar, "HilfeMenu", QStringLiteral("&Hilfe"));
    help->addAction(AboutAction);
}

void EditorActions::createToolBars(QMainWindow& window)
{
    // Bar 1 repeats the row and key commands of the Aktionen menu, except the insert-after and
    // row-insert entries.
    ActionToolBar1 = makeToolBar(window, "ActionToolBar1", QStringLiteral("Zeilen und Tasten"));
    ActionToolBar1->addActions({AppendLineAction,
                                DeleteActiveLineAction,
                                AppendLetterAction,
                                InsertLetterBeforeAction,
                                DeleteActiveLetterAction});
    // One row each: the captions are long, and a bar cut short would hide commands behind its "»".
    window.addToolBarBreak();
    ActionToolBar2 = makeToolBar(window, "ActionToolBar2", QStringLiteral("Orvex"));
    // About appears both in the Hilfe menu and on this bar.
    ActionToolBar2->addActions({TestLayoutAction, StopTestLayoutAction, AboutAction});
    window.addToolBarBreak();
    // Bar 3 holds the commands on the active key's properties. SetKeyTypeAction is in no menu, so
    // this bar and F3 are its only ways in.
    ActionToolBar3 = makeToolBar(window, "ActionToolBar3", QStringLiteral("Tasteneigenschaften"));
    ActionToolBar3->addActions(
        {SetKeyTypeAction, SelectColorAction, SelectLetterColorAction, SetInternalPictureAction, ClearPictureAction});
}

} // namespace vexedit
