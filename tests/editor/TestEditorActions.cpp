// The editor's commands: every action with its caption, shortcut and place, the menus and tool bars
// in order, unique mnemonics, and which commands wait for dialogs not yet there.
#include "EditorTestSupport.h"
#include "editor/EditorActions.h"
#include "layout/TAboutBox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// The menu path of an action: the titles (without mnemonics) of the menus that hold it.
QString menuPath(QMenuBar* bar, const QAction* action)
{
    // Recursive lambda, held in a std::function so that it can call itself. It searches depth
    // first and returns the titles of the menu chain that leads to the action, joined by " > ". It
    // returns an empty string when the action is in neither this menu nor any submenu below it.
    std::function<QString(QMenu*, const QString&)> search = [&](QMenu* menu, const QString& prefix) -> QString {
        // A top-level menu starts the path with no separator, so "Tasten" under "Aktionen" gives
        // "Aktionen > Tasten". Removing '&' drops the mnemonic markers so that paths match the
        // plain titles in the action table.
        const QString here = prefix.isEmpty() ? menu->title().remove(QLatin1Char('&'))
                                              : prefix + QStringLiteral(" > ") + menu->title().remove(QLatin1Char('&'));
        // The menu's own entries are checked in their menu order before any submenu is searched,
        // so the first match in depth-first order wins.
        for (QAction* a : menu->actions()) {
            if (a == action)
                return here;
            // The search descends only into entries that carry a submenu. An empty result from a
            // submenu means the action is not there, and the loop goes on with the next entry.
            if (a->menu()) {
                const QString found = search(a->menu(), here);
                if (!found.isEmpty())
                    return found;
            }
        }
        // The empty string is the not-found result, which callers test with isEmpty().
        return QString();
    };
    // Each entry of the menu bar is tried in turn. An action that sits in no menu, such as
    // SetKeyTypeAction or loadInternalLayout, gets an empty path, which matches the empty menu
    // column of their table rows.
    for (QAction* top : bar->actions()) {
        const QString found = search(top->menu(), QString());
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// Lists a menu's entries as plain texts with '&' removed and writes each separator as "-". Whole
// menu layouts, including where the separators fall, can then be compared as one QStringList.
QStringList entries(const QMenu* menu)
{
    QStringList result;
    for (const QAction* a : menu->actions())
        result << (a->isSeparator() ? QStringLiteral("-") : a->text().remove(QLatin1Char('&')));
    return result;
}

// Compares tool bar contents through each action's iconText, in the order the tool bar holds its
// actions.
QStringList toolBarCaptions(const QToolBar* bar)
{
    QStringList result;
    for (const QAction* a : bar->actions())
        result << a->iconText();
    return result;
}

// Finds a top-level menu by its title with '&' removed, and returns nullptr when no entry of the
// menu bar matches.
QMenu* topMenu(QMenuBar* bar, const QString& title)
{
    for (QAction* a : bar->actions()) {
        if (a->text().remove(QLatin1Char('&')) == title)
            return a->menu();
    }
    return nullptr;
}

// Works like topMenu one level down. Entries that have no submenu are skipped even when their text
// matches.
QMenu* subMenu(QMenu* menu, const QString& title)
{
    for (QAction* a : menu->actions()) {
        if (a->menu() && a->text().remove(QLatin1Char('&')) == title)
            return a->menu();
    }
    return nullptr;
}

} // namespace

// Each test slot builds its own EditorUnderTest, so no editor state carries over from one test to
// the next.
class TestEditorActions : public QObject
{
    Q_OBJECT

private slots:
    // Test mode redirects QStandardPaths to test-only locations, so any settings the editor reads
    // or writes during these tests stay apart from the user's real ones.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    // One row per action, looked up by object name. Each row holds the caption, the portable
    // shortcut text ("" when there is none), the menu path ("" when the action is in no menu) and
    // whether the action starts enabled.
    void action_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("enabled");
        // clang-format off
        const struct { const char* name; const char* caption; const char* shortcut; const char* menu; bool enabled; } rows[] = {
            {"NewLayoutAction", "Neu...", "", "Datei", true},
            {"OpenDocumentAction", "Öffnen...", "F1", "Datei", true},
            {"SaveDocumentAction", "Speichern", "F2", "Datei", true},
            {"SaveDocumentAsAction", "Speichern unter...", "", "Datei", true},
            {"SaveAsTemplateAction", "Als Vorlage speichern...", "", "Datei", true},
            {"CloseApplicationAction", "Ende", "", "Datei", true},
            {"TestLayoutAction", "Im Orvex testen", "F9", "Aktionen", true},
            {"StopTestLayoutAction", "Orvex stoppen", "", "Aktionen", true},
            {"AppendLetterAction", "Taste hinzufügen", "Ins", "Aktionen > Tasten", true},
            {"InsertLetterBeforeAction", "Taste davor einfügen", "", "Aktionen > Tasten", true},
            {"InsertLetterAfterAction", "Taste danach einfügen", "", "Aktionen > Tasten", true},
            {"DeleteActiveLetterAction", "Aktuelle Taste löschen", "Ctrl+Del", "Aktionen > Tasten", true},
            {"SetStandardColorsAction", "Farbstandard", "", "Aktionen > Tasten > Tastenfarben", true},
            {"SelectColorAction", "Farbe wählen...", "F4", "Aktionen > Tasten > Tastenfarben", true},
            {"SelectLetterColorAction", "Schriftfarbe wählen...", "F5", "Aktionen > Tasten > Tastenfarben", true},
            {"ClearPictureAction", "Bild löschen", "", "Aktionen > Tasten > Tastenbilder", true},
            {"OpenExternalPictureAction", "Bild laden...", "F6", "Aktionen > Tasten > Tastenbilder", true},
            {"SetInternalPictureAction", "Internes Bild wählen...", "F7", "Aktionen > Tasten > Tastenbilder", true},
            {"SelectLetterFontAction", "Schrift wählen...", "", "Aktionen > Tasten > Tastenschrift", true},
            {"SelectAllLetterFontAction", "Schrift für Alle wählen...", "", "Aktionen > Tasten > Tastenschrift", true},
            {"GetUniCodeKeyAction", "UniCode-Taste erstellen...", "", "Aktionen > Tasten", true},
            {"GetBuiltInLayoutKeyAction", "Built-In-Taste (Layout) erstellen...", "", "Aktionen > Tasten", true},
            {"AppendLineAction", "Zeile hinzufügen", "Ctrl+Ins", "Aktionen > Zeilen", true},
            {"InsertLineBeforeAction", "Zeile davor einfügen", "", "Aktionen > Zeilen", true},
            {"InsertLineAfterAction", "Zeile danach einfügen", "", "Aktionen > Zeilen", true},
            {"DeleteActiveLineAction", "Aktuelle Zeile löschen", "Ctrl+Shift+Del", "Aktionen > Zeilen", true},
            {"SetKeyTypeAction", "Tastentyp wählen...", "F3", "", true},
            {"AboutAction", "Informationen...", "Ctrl+A", "Hilfe", true},
            {"loadInternalLayout", "internes Layout laden ...", "", "", true},
            {"ShowKeyInspectorAction", "Tasten-Inspektor", "F11", "Fenster", true},
            {"ShowKeyStructureAction", "Tasten-Struktur", "F12", "Fenster", true},
            {"CustomizeAction", "Anpassen...", "", "Fenster", false},
            {"AllowFastKeyInputAction", "schnelle Tasteneingabe zulassen", "", "Einstellungen", true},
            {"UseUniCodeAction", "Unterstützung für UniCode aktivieren", "", "Einstellungen", true},
            {"ExecuteOXWithSystemMenuAction", "Orvex mit Systemleiste", "", "Einstellungen", true},
            {"SaveSettingsAction", "jetzt Einstellungen speichern", "", "Einstellungen", true},
        };
        // clang-format on
        for (const auto& r : rows) {
            // Captions contain umlauts and are decoded as UTF-8. Names, shortcuts and menu paths
            // in the table are plain ASCII, so Latin-1 decoding is enough for them.
            QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromUtf8(r.caption)
                                  << QString::fromLatin1(r.shortcut) << QString::fromLatin1(r.menu) << r.enabled;
        }
    }

    void action()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(QString, menu);
        QFETCH(bool, enabled);
        EditorUnderTest editor;
        // Actions are found by objectName among all children of the form. A name that is missing
        // fails here, before any other comparison runs.
        auto* action = editor.form->findChild<QAction*>(name);
        QVERIFY(action);
        QCOMPARE(EditorActions::plainCaption(action), caption);
        // PortableText gives the platform-independent form, for example "Ctrl+Del" or "Ins", so
        // the expected strings do not depend on the platform's native key names.
        QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcut);
        QCOMPARE(menuPath(editor.form->menuBar(), action), menu);
        QCOMPARE(action->isEnabled(), enabled);
        // Application-wide, so that the shortcuts work while a tool window is active.
        QCOMPARE(action->shortcutContext(), Qt::ApplicationShortcut);
    }

    // Checks the titles of the menu bar in order, then the full entry list of every menu and
    // submenu. Submenus are reached by walking their titles down from the menu bar.
    void menusInOrder()
    {
        EditorUnderTest editor;
        QMenuBar* bar = editor.form->menuBar();
        QStringList titles;
        for (QAction* a : bar->actions())
            titles << a->text().remove(QLatin1Char('&'));
        QCOMPARE(titles, QStringList({"Datei", "Aktionen", "Fenster", "Einstellungen", "Hilfe"}));
        QCOMPARE(entries(topMenu(bar, "Datei")),
                 QStringList({"Neu...",
                              "-",
                              "Öffnen...",
                              "Speichern",
                              "Speichern unter...",
                              "-",
                              "Als Vorlage speichern...",
                              "-",
                              "Ende"}));
        // The menu is kept in a variable because its two submenus, "Tasten" and "Zeilen", are both
        // looked up from it below.
        QMenu* actions = topMenu(bar, "Aktionen");
        QCOMPARE(entries(actions), QStringList({"Im Orvex testen", "Orvex stoppen", "-", "Tasten", "Zeilen"}));
        // The "Tasten" menu is kept too, because its three nested menus for colours, pictures and
        // font are each checked below.
        QMenu* keys = subMenu(actions, "Tasten");
        QCOMPARE(entries(keys),
                 QStringList({"Taste hinzufügen",
                              "Taste davor einfügen",
                              "Taste danach einfügen",
                              "-",
                              "Aktuelle Taste löschen",
                              "-",
                              "Tastenfarben",
                              "Tastenbilder",
                              "Tastenschrift",
                              "-",
                              "UniCode-Taste erstellen...",
                              "Built-In-Taste (Layout) erstellen..."}));
        QCOMPARE(entries(subMenu(keys, "Tastenfarben")),
                 QStringList({"Farbstandard", "-", "Farbe wählen...", "Schriftfarbe wählen..."}));
        QCOMPARE(entries(subMenu(keys, "Tastenbilder")),
                 QStringList({"Bild löschen", "-", "Bild laden...", "Internes Bild wählen..."}));
        QCOMPARE(entries(subMenu(keys, "Tastenschrift")),
                 QStringList({"Schrift wählen...", "Schrift für Alle wählen..."}));
        QCOMPARE(
            entries(subMenu(actions, "Zeilen")),
            QStringList(
                {"Zeile hinzufügen", "Zeile davor einfügen", "Zeile danach einfügen", "-", "Aktuelle Zeile löschen"}));
        QCOMPARE(entries(topMenu(bar, "Fenster")),
                 QStringList({"Tasten-Inspektor", "Tasten-Struktur", "-", "Anpassen..."}));
        QCOMPARE(entries(topMenu(bar, "Einstellungen")),
                 QStringList({"schnelle Tasteneingabe zulassen",
                              "Unterstützung für UniCode aktivieren",
                              "-",
                              "Orvex mit Systemleiste",
                              "-",
                              "jetzt Einstellungen speichern"}));
        QCOMPARE(entries(topMenu(bar, "Hilfe")), QStringList({"Informationen..."}));
    }

    // Tool bars are found by object name, and each one's buttons are compared in order.
    void toolBarsInOrder()
    {
        EditorUnderTest editor;
        const auto bar = [&](const char* name) {
            return editor.form->findChild<QToolBar*>(QLatin1String(name));
        };
        QCOMPARE(toolBarCaptions(bar("ActionToolBar1")),
                 QStringList({"Zeile hinzufügen",
                              "Aktuelle Zeile löschen",
                              "Taste hinzufügen",
                              "Taste davor einfügen",
                              "Aktuelle Taste löschen"}));
        QCOMPARE(toolBarCaptions(bar("ActionToolBar2")),
                 QStringList({"Im Orvex testen", "Orvex stoppen", "Informationen..."}));
        QCOMPARE(toolBarCaptions(bar("ActionToolBar3")),
                 QStringList({"Tastentyp wählen...",
                              "Farbe wählen...",
                              "Schriftfarbe wählen...",
                              "Internes Bild wählen...",
                              "Bild löschen"}));
    }

    // Every menu and the menu bar give each entry its own mnemonic, and no shortcut is on two actions.
    void mnemonicsAndShortcutsAreUnique()
    {
        // Builds a fresh editor, so these checks see the menus and actions exactly as the form
        // creates them.
        EditorUnderTest editor;
        // Recursive checker. Within one menu level, every entry that is not a separator must have
        // an '&' followed by a character, and those characters must all differ. Each submenu gets
        // its own set, so the same letter may appear again at a different level. `where` builds
        // the path that is shown in failure messages.
        std::function<void(const QList<QAction*>&, const QString&)> check = [&](const QList<QAction*>& list,
                                                                                const QString& where) {
            QSet<QChar> seen;
            for (QAction* a : list) {
                if (a->isSeparator())
                    continue;
                const QString text = a->text();
                const int at = text.indexOf(QLatin1Char('&'));
                // The condition at + 1 < text.size() rejects a text whose '&' is its last
                // character and so marks no letter.
                QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(where + ": " + text));
                // Lowercasing the letter makes "&D" and "&d" count as the same mnemonic.
                const QChar mnemonic = text.at(at + 1).toLower();
                QVERIFY2(!seen.contains(mnemonic), qPrintable(where + ": " + text));
                seen.insert(mnemonic);
                if (a->menu())
                    check(a->menu()->actions(), where + " > " + text);
            }
        };
        check(editor.form->menuBar()->actions(), "Menüleiste");
        QSet<QString> shortcuts;
        // The shortcut check covers every QAction child of the form, including actions that are in
        // no menu such as SetKeyTypeAction. Actions without a shortcut are skipped, so that their
        // empty shortcuts do not count as duplicates of each other.
        for (QAction* a : editor.form->findChildren<QAction*>()) {
            if (a->shortcut().isEmpty())
                continue;
            // Only the primary shortcut of each action is compared. Equal strings mean the same
            // key combination.
            const QString s = a->shortcut().toString();
            QVERIFY2(!shortcuts.contains(s), qPrintable(s));
            shortcuts.insert(s);
        }
    }

    void windowAndToolWindows()
    {
        EditorUnderTest editor;
        QCOMPARE(editor.form->windowTitle(), QStringLiteral("Formwright für Orvex"));
        QCOMPARE(editor.form->KeyInspectorForm()->windowTitle(), QStringLiteral("Tasten-Inspektor"));
        QCOMPARE(editor.form->KeyStructureForm()->windowTitle(), QStringLiteral("Tasten-Struktur"));
        auto* tabs = editor.form->findChild<QTabWidget*>(QStringLiteral("MainPageControl"));
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Layout"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Layout-Eigenschaften"));
        // The editor starts with the built-in German layout, in 12-point bold keys.
        QCOMPARE(editor.form->LetterPanel1()->Style(), lpsStandardGerman);
        // The layout must have at least one line before GetLetter(0, 0) is read on the next line.
        QVERIFY(editor.lines().LineCount() > 0);
        QCOMPARE(editor.lines().GetLetter(0, 0)->LetterFontSize, 12);
        const QStringList dialogTitles = {
            "Internes Bild wählen", "Tastentyp wählen", "Unicode ID wählen", "Neues Tastaturlayout erstellen"};
        QStringList found;
        // Only direct child dialogs are counted. The named dialogs must already exist as children
        // when the form is built, and they are matched by window title.
        for (auto* dialog : editor.form->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
            found << dialog->windowTitle();
        for (const QString& title : dialogTitles)
            QVERIFY2(found.contains(title), qPrintable(title));
    }

    // "Informationen..." shows the about window with the editor's texts.
    void aboutWindow()
    {
        EditorUnderTest editor;
        QString product, version, comments;
        // The about box is modal, so trigger() blocks in its event loop. This zero-delay timer
        // fires inside that loop, reads the three labels from the active modal widget and rejects
        // the box, which lets trigger() return. Without the reject() call the test would not get
        // past trigger().
        QTimer::singleShot(0, editor.form.get(), [&] {
            auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
            // If the modal widget is not a TAboutBox, the three strings stay empty and the
            // comparisons below fail.
            if (!box)
                return;
            product = box->ProductName()->text();
            version = box->Version()->text();
            comments = box->Comments()->text();
            box->reject();
        });
        editor.form->Actions().AboutAction->trigger();
        QCOMPARE(product, QStringLiteral("OX Formwright"));
        QVERIFY2(version.contains("3.0"), qPrintable(version));
        QCOMPARE(
            comments,
            QStringLiteral("Ein Programm zum Erstellen von Tastatur-Layouts für die virtuelle Tastatur \"Kw Orvex\"."));
    }

    // A set hook enables its command, and the command runs it on the active key.
    void hookEnablesItsCommand()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        // The layout holds the keys "a" and "b", and no key is made active yet, which the first
        // trigger below relies on.
        setLayout(*form.LetterPanel1(), "a b");
        int calls = 0;
        // Stub hook: it counts its calls, hands back index 7 and size 2 through its reference
        // parameters, and returns true so that the result is applied to the key.
        form.selectInternalPicture = [&](TLetterModel&, int& index, int& size) {
            ++calls;
            index = 7;
            size = 2;
            return true;
        };
        // Hooked actions are re-evaluated only when UpdateHookedActions runs, so this call must
        // follow the assignment for the action to become enabled.
        form.UpdateHookedActions();
        QVERIFY(form.Actions().SetInternalPictureAction->isEnabled());
        form.Actions().SetInternalPictureAction->trigger();
        QCOMPARE(calls, 0); // no active key: nothing
        // Making "b" the active key gives the command a target, so the next trigger reaches the
        // hook.
        form.SetActiveLetter(findKey(editor.lines(), "b"));
        form.Actions().SetInternalPictureAction->trigger();
        QCOMPARE(calls, 1);
        // The index that the hook returned is stored on the key itself, not only passed through.
        QCOMPARE(findKey(editor.lines(), "b")->InternalGlyphIndex, 7);
        QCOMPARE(findKey(editor.lines(), "b")->InternalGlyphSize, TKwLPIT_32);
        // Applying the picture marks the document as modified.
        QVERIFY(form.Document().Modified());
    }
};

QTEST_MAIN(TestEditorActions)
#include "TestEditorActions.moc"
