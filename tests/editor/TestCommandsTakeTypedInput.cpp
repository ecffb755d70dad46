// Every command that reads the active key or the document, or replaces them, takes what the user typed
// into the key inspector and has not confirmed yet first: the command (its dialog, its question, what it
// writes) sees the typed text, whichever way it was started while the text was still being typed: its
// shortcut pressed in the field, its menu opened from the menu bar (the field keeps its text when a menu
// takes the focus), its tool bar button. Fast key input and the panel's pop-up menu too.
#include "EditorTestSupport.h"
#include "editor/EditorActions.h"
#include "editor/PanelPopup.h"
#include "persistence/Kwobjecttools.h"
#include "propertygrid/TPropertyEdit.h"
#include "propertygrid/TPropertyGrid.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

// The fake dialogs, telling each call as it is made, before it answers (as cancelled).
class WatchedDialogs : public EditorDialogsFake
{
public:
    std::function<void()> onCall;

    QString openFileName(QWidget* parent, const FileDialogRequest& request) override
    {
        called();
        return EditorDialogsFake::openFileName(parent, request);
    }
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override
    {
        called();
        return EditorDialogsFake::saveFileName(parent, request);
    }
    Answer askYesNoCancel(QWidget* parent, const QString& text) override
    {
        called();
        return EditorDialogsFake::askYesNoCancel(parent, text);
    }
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override
    {
        called();
        return EditorDialogsFake::chooseColor(parent, initial);
    }
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override
    {
        called();
        return EditorDialogsFake::chooseFont(parent, initial);
    }

private:
    void called()
    {
        if (onCall)
            onCall();
    }
};

enum class Way
{
    Shortcut, // pressed in the field
    Menu,     // the menu that holds it opened from the menu bar, the command chosen with Return
    ToolBar,  // its button clicked
};

// The command's objectName and how it is started.
using Command = std::pair<QString, Way>;

// The commands that read or replace the active key or the document.
const char* const kCommands[] = {
    "SetKeyTypeAction",
    "SelectColorAction",
    "SelectLetterColorAction",
    "OpenExternalPictureAction",
    "SetInternalPictureAction",
    "SelectLetterFontAction",
    "SelectAllLetterFontAction",
    "GetUniCodeKeyAction",
    "GetBuiltInLayoutKeyAction",
    "TestLayoutAction",
    "NewLayoutAction",
    "OpenDocumentAction",
    "SaveDocumentAsAction",
    "SaveAsTemplateAction",
    "CloseApplicationAction",
};

QMenu* menuHolding(QWidget* menuOwner, QAction* action)
{
    for (QMenu* menu : menuOwner->findChildren<QMenu*>()) {
        if (menu->actions().contains(action))
            return menu;
    }
    return nullptr;
}

QToolButton* toolButtonOf(QMainWindow& window, QAction* action)
{
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (bar->actions().contains(action))
            return qobject_cast<QToolButton*>(bar->widgetForAction(action));
    }
    return nullptr;
}

// The editor with the layout "a b|c", key a active, and "XYZ" typed into its caption in the inspector,
// not confirmed.
struct TypingEditor
{
    QTemporaryDir dir;
    WatchedDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    TLetterModel* key = nullptr;
    TPropertyEdit* caption = nullptr;

    TypingEditor()
    {
        form = std::make_unique<TMainForm>(dialogs, QStringList());
        form->ShowSplash = false;
        form->SettingsFile = dir.filePath(QStringLiteral("KwOrvexFormwright.ini"));
    }

    bool start()
    {
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            return false;
        setLayout(*form->LetterPanel1(), QStringLiteral("a b|c"));
        form->RebuildKeyStructure();
        key = findKey(*form->LetterPanel1()->LetterLineModel(), QStringLiteral("a"));
        form->SetActiveLetter(key);
        TKeyInspectorForm& inspector = *form->KeyInspectorForm();
        if (!activate(&inspector))
            return false;
        caption = qobject_cast<TPropertyEdit*>(inspectorRowControl(inspector, QStringLiteral("Caption")));
        if (!caption)
            return false;
        caption->setFocus();
        if (!QTest::qWaitFor([this] {
                return caption->hasFocus();
            }))
            return false;
        QTest::keyClick(caption, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(caption, QStringLiteral("XYZ"));
        return key->Caption == "a" && caption->HasPendingInput();
    }
};

} // namespace

class TestCommandsTakeTypedInput : public QObject
{
    Q_OBJECT

private slots:
    void commandSeesTheTypedText_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("way");
        EditorDialogsFake dialogs;
        TMainForm form(dialogs, {});
        for (const char* name : kCommands) {
            auto* action = form.findChild<QAction*>(QLatin1String(name));
            QVERIFY2(action, name);
            if (!action->shortcut().isEmpty())
                QTest::addRow("%s, shortcut", name) << QString::fromLatin1(name) << int(Way::Shortcut);
            if (menuHolding(&form, action))
                QTest::addRow("%s, menu", name) << QString::fromLatin1(name) << int(Way::Menu);
            if (toolButtonOf(form, action))
                QTest::addRow("%s, tool bar", name) << QString::fromLatin1(name) << int(Way::ToolBar);
        }
    }

    void commandSeesTheTypedText()
    {
        QFETCH(QString, command);
        QFETCH(int, way);
        TypingEditor editor;
        QVERIFY(editor.start());
        TMainForm& form = *editor.form;
        QStringList seen; // the key's caption each time the command asked something or opened a dialog
        const auto see = [&] {
            seen << QString::fromLatin1(editor.key->Caption.c_str());
        };
        editor.dialogs.onCall = see;
        form.selectKeyType = [&](TLetterModel&) {
            see();
            return false;
        };
        form.selectUniCodeKey = form.selectKeyType;
        form.selectInternalPicture = [&](TLetterModel&, int&, int&) {
            see();
            return false;
        };
        form.testLayout = see;
        form.Document().runNewLayoutDialog = [&](const std::function<void()>&) {
            see();
            return false;
        };
        // Asked whether to save the changed layout: "Nein", so that the command goes on to its dialog.
        editor.dialogs.questionAnswers = {EditorDialogs::Answer::No};

        auto* action = form.findChild<QAction*>(command);
        QVERIFY(action);
        switch (static_cast<Way>(way)) {
        case Way::Shortcut:
            QTest::keySequence(editor.caption, action->shortcut());
            break;
        case Way::Menu: {
            QMenu* menu = menuHolding(&form, action);
            menu->popup(form.mapToGlobal(QPoint(10, 10)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            // The field lost the focus to a pop-up only: its text is still typed, not written.
            QVERIFY(editor.caption->HasPendingInput());
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            break;
        }
        case Way::ToolBar:
            QTest::mouseClick(toolButtonOf(form, action), Qt::LeftButton);
            break;
        }
        QVERIFY2(!seen.isEmpty(), "the command asked nothing");
        QCOMPARE(seen.constFirst(), QStringLiteral("XYZ"));
    }

    // A character typed on the active key by fast key input makes it that character's key: what was
    // typed into its caption before goes in first, and the character's caption wins.
    void fastKeyInputComesAfterTheTypedText()
    {
        TypingEditor editor;
        QVERIFY(editor.start());
        typeInto(*editor.form, QStringLiteral("q"));
        QCOMPARE(editor.key->Caption, AnsiString("Q"));
        QCOMPARE(editor.key->LetterValue, AnsiString("q"));
        QCOMPARE(editor.caption->text(), QStringLiteral("Q"));
    }

    // The panel's pop-up menu acts on the active key or replaces the layout: opening it takes the
    // typed text first.
    void panelPopupTakesTheTypedText()
    {
        TypingEditor editor;
        QVERIFY(editor.start());
        TMainForm& form = *editor.form;
        TLetterPanel& panel = *form.LetterPanel1();
        QWidget* other = panel.FindLetterButton(findKey(*panel.LetterLineModel(), QStringLiteral("b")));
        const QPoint point = other->mapTo(&panel, other->rect().center());
        form.Popup().Fill(point);
        QMenu* menu = form.Popup().MainPopup();
        menu->popup(panel.mapToGlobal(point));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QCOMPARE(editor.key->Caption, AnsiString("XYZ"));
        menu->close();
    }
};

QTEST_MAIN(TestCommandsTakeTypedInput)
#include "TestCommandsTakeTypedInput.moc"
