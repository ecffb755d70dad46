#pragma once

#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace vexedit {

// Every command of the editor's main window as one action, and the menus and tool bars that show
// them. Each action is created once, parented to the window, and menus and tool bars only refer to it.
//
// Menus carry mnemonics (unique in each menu); the tool bars show the captions without them. The
// shortcuts are application-wide: they work while one of the editor's tool windows is active too.
class EditorActions
{
public:
    explicit EditorActions(QMainWindow& window);

    // Datei
    QAction* NewLayoutAction;
    QAction* OpenDocumentAction;
    QAction* SaveDocumentAction;
    QAction* SaveDocumentAsAction;
    QAction* SaveAsTemplateAction;
    QAction* CloseApplicationAction;
    // Aktionen
    QAction* TestLayoutAction;
    QAction* StopTestLayoutAction;
    QAction* AppendLetterAction;
    QAction* InsertLetterBeforeAction;
    QAction* InsertLetterAfterAction;
    QAction* DeleteActiveLetterAction;
    QAction* SetStandardColorsAction;
    QAction* SelectColorAction;
    QAction* SelectLetterColorAction;
    QAction* ClearPictureAction;
    QAction* OpenExternalPictureAction;
    QAction* SetInternalPictureAction;
    QAction* SelectLetterFontAction;
    QAction* SelectAllLetterFontAction;
    QAction* GetUniCodeKeyAction;
    QAction* GetBuiltInLayoutKeyAction;
    QAction* AppendLineAction;
    QAction* InsertLineBeforeAction;
    QAction* InsertLineAfterAction;
    QAction* DeleteActiveLineAction;
    QAction* SetKeyTypeAction;
    QAction* AboutAction;
    QAction* loadInternalLayout;
    // Fenster and Einstellungen (check items but "Anpassen..." and "jetzt Einstellungen speichern")
    QAction* ShowKeyInspectorAction;
    QAction* ShowKeyStructureAction;
    QAction* CustomizeAction;
    QAction* AllowFastKeyInputAction;
    QAction* UseUniCodeAction;
    QAction* ExecuteOXWithSystemMenuAction;
    QAction* SaveSettingsAction;

    QToolBar* ActionToolBar1;
    QToolBar* ActionToolBar2;
    QToolBar* ActionToolBar3;

    // The caption an action shows in a tool bar (its text without mnemonics).
    static QString plainCaption(const QAction* action);

private:
    void createMenus(QMainWindow& window);
    void createToolBars(QMainWindow& window);
};

} // namespace vexedit
