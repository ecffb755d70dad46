#pragma once

#include "layout/LetterPanelBasic.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QStatusBar;
class QTabWidget;
class TKwAboutDialog;
class TLetterModel;
class TLetterPanel;
class TObject;
class TOXLayoutOptionContainer;
class TStartPicture;

namespace vexedit {

class DocumentCycle;
class EditingCommands;
class EditorActions;
class EditorDialogs;
class FastKeyInput;
class KeyAppearanceCommands;
class PanelPopup;
class PendingInputFirst;
class StatusLabel;
class TKeyInspectorForm;
class TKeyStructureForm;
class TLayoutOptionsPage;
class TNewLayoutForm;
class TOrvexAutomationClient;
class TSelectInternalPictureForm;
class TSelectKeyTypeForm;
class TSelectUniCodeKeyForm;
class TryLayoutInKeyboard;

// The main window of vexedit: the layout being edited in a keyboard panel, the layout options page,
// the menus and tool bars of every command, two status bars, and the tool windows beside it.
//
// The window is wiring: the document lives in DocumentCycle, the active key and the key and row
// commands in EditingCommands, colours, fonts and pictures in KeyAppearanceCommands, fast key input in
// FastKeyInput, the panel's pop-up in PanelPopup, the settings in EditorSettings. PendingInputFirst
// makes every command take what was typed into a view first; FieldEditingKeys leaves the keys that edit
// text to the field that has the focus. Its own operations
// below are steps it runs itself, in the hooks and connections it makes: a clicked key, a key activated
// in the structure tree, a layout loaded (the active key shown in every view, the panel redrawn or
// rebuilt, the settings). No tool window or dialog knows the window: they raise signals, and the commands
// are handed the dialogs through hooks. The work of each command is in the part that does it, which the
// accessors hand out to tests.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // arguments: the command-line arguments after the program name (only the first one counts).
    TMainForm(EditorDialogs& dialogs, QStringList arguments, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Start-up choices, set before the window is first shown.
    bool ShowSplash = true;
    QString SettingsFile;

    // Settings
    void LoadSettings();
    // The width the window needs to show each of its tool bars whole, which it takes at the first start
    // where the screen has room.
    int ToolBarsWidth() const;
    // False when the settings file could not be written (the user was told).
    bool SaveSettings();

    // Active key and row, views
    void SetActiveLetter(TLetterModel* key);
    TLetterModel* GetActiveLetter() const;
    void SetActiveLine(int row);
    void UpdateLetterViews(TObject* object);
    void RedrawLetterPanel();
    void RebuildLetterPanel();
    void ShowLayoutOptions();
    void RebuildKeyStructure();
    void ApplyInternalLayout(TLetterPanelStyle style);

    // Components
    EditorActions& Actions() const
    {
        return *m_actions;
    }
    TLetterPanel* LetterPanel1() const
    {
        return m_letterPanel;
    }
    TOXLayoutOptionContainer& LayoutOptions() const
    {
        return *m_layoutOptions;
    }
    DocumentCycle& Document() const
    {
        return *m_document;
    }
    EditingCommands& Editing() const
    {
        return *m_editing;
    }
    PanelPopup& Popup() const
    {
        return *m_popup;
    }
    TKeyInspectorForm* KeyInspectorForm() const
    {
        return m_keyInspectorForm;
    }
    TKeyStructureForm* KeyStructureForm() const
    {
        return m_keyStructureForm;
    }
    TLayoutOptionsPage* LayoutOptionsPage() const
    {
        return m_layoutOptionsPage;
    }

    // Plug-in points of the dialogs and the automation client that are built elsewhere; createDialogs()
    // sets them. A command whose hook is empty stays disabled.
    // TSelectKeyTypeForm::Execute on the key; true when it changed the key.
    std::function<bool(TLetterModel& key)> selectKeyType;
    // TSelectUniCodeKeyForm::Execute on the key (the dialog rebuilds the panel itself).
    std::function<bool(TLetterModel& key)> selectUniCodeKey;
    // TSelectInternalPictureForm::Execute: the chosen picture index and size (0 keep, 1 16 x 16,
    // 2 32 x 32); true when the user chose one.
    std::function<bool(TLetterModel& key, int& index, int& size)> selectInternalPicture;
    // The automation client: "Im Orvex testen" and "Orvex stoppen".
    std::function<void()> testLayout;
    std::function<void()> stopTestLayout;
    // Enables the commands whose hooks are set.
    void UpdateHookedActions();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createPanel();
    void createStatusBars();
    void createComponents();
    void createToolWindows();
    void createDialogs();
    void createLayoutOptionsPage();
    void setTryLayoutHooks();
    TryLayoutInKeyboard* createTryLayout();
    void connectKeyStructure();
    void clearRefusal();
    void connectActions();
    void applyUniCode(bool on);
    void pageChanged(int index);
    void showPageObject();
    void setKeyType();
    void setInternalPicture();
    void getUniCodeKey();
    // Fast key input for one typed character (the key-press handler of the window, which the panel's
    // key presses reach too).
    void fastKeyPress(const QString& text);
    // Every edit, here or in a tool window, marks the document changed, and the views show it.
    void markModified();
    // What was typed into the inspector or the options page and not yet confirmed goes into the layout:
    // before every command (PendingInputFirst) and before the document is saved or replaced.
    void applyPendingInput();
    void firstShow();

    EditorDialogs& m_dialogs;
    QStringList m_arguments;
    bool m_shownOnce = false;

    std::unique_ptr<EditorActions> m_actions;
    std::unique_ptr<TOXLayoutOptionContainer> m_layoutOptions;
    std::unique_ptr<FastKeyInput> m_fastInput;
    std::unique_ptr<EditingCommands> m_editing;
    std::unique_ptr<KeyAppearanceCommands> m_appearance;
    std::unique_ptr<DocumentCycle> m_document;
    PanelPopup* m_popup = nullptr;
    PendingInputFirst* m_pendingInputFirst = nullptr;

    QTabWidget* m_pageControl = nullptr;
    QWidget* m_layoutSheet = nullptr;
    QWidget* m_layoutOptionsSheet = nullptr;
    QGroupBox* m_layoutGroupBox = nullptr;
    TLetterPanel* m_letterPanel = nullptr;
    QStatusBar* m_mainStatusBar = nullptr;
    StatusLabel* m_mainStatusLabel = nullptr;
    QStatusBar* m_fileStatusBar = nullptr;
    QLabel* m_fileStatusLabel = nullptr;
    // The refused input the main status bar shows; empty when it shows none.
    QString m_shownRefusal;

    TKwAboutDialog* m_about = nullptr;
    std::unique_ptr<TStartPicture> m_startPicture;

    // Tool windows and dialogs, in the order they are created; children of the window.
    TLayoutOptionsPage* m_layoutOptionsPage = nullptr;
    TKeyInspectorForm* m_keyInspectorForm = nullptr;
    TKeyStructureForm* m_keyStructureForm = nullptr;
    TSelectInternalPictureForm* m_selectInternalPictureForm = nullptr;
    TSelectKeyTypeForm* m_selectKeyTypeForm = nullptr;
    TSelectUniCodeKeyForm* m_selectUniCodeKeyForm = nullptr;
    TNewLayoutForm* m_newLayoutForm = nullptr;
    TOrvexAutomationClient* m_automation = nullptr;
    TryLayoutInKeyboard* m_tryLayout = nullptr;
};

} // namespace vexedit
