/*
 * Main window of the layout editor. The constructor builds the panel, the status bars, the command
 * objects, the tool windows and the dialogs in a fixed order. It connects each action of
 * EditorActions to EditingCommands, KeyAppearanceCommands, DocumentCycle or one of its own slots.
 * The key inspector, the key structure tree and the options page are kept in step with the active
 * key and the document, and every change reaches DocumentCycle::ContentChanged through
 * markModified. Settings are read on the first show, before any file named on the command line.
 */
#include "editor/TMainForm.h"

#include "editor/DialogsAboveToolWindows.h"
#include "editor/DocumentCycle.h"
#include "editor/EditingCommands.h"
#include "editor/EditorActions.h"
#include "editor/EditorDialogs.h"
#include "editor/EditorSettings.h"
#include "editor/FastKeyInput.h"
#include "editor/FieldEditingKeys.h"
#include "editor/KeyAppearanceCommands.h"
#include "editor/PanelPopup.h"
#include "editor/PendingInputFirst.h"
#include "editor/StatusLabel.h"
#include "editor/TemplateDirectory.h"
#include "editor/ToolBarRows.h"
#include "editor/ToolWindowPlacement.h"
#include "editor/WindowGeometry.h"
#include "editor/dialogs/TKeyStructureForm.h"
#include "editor/dialogs/TNewLayoutForm.h"
#include "editor/dialogs/TSelectInternalPictureForm.h"
#include "editor/dialogs/TSelectKeyTypeForm.h"
#include "editor/dialogs/TSelectUniCodeKeyForm.h"
#include "editor/inspector/TKeyInspectorForm.h"
#include "editor/inspector/TLayoutOptionsPage.h"
#include "editor/inspector/TOrvexAutomationClient.h"
#include "editor/inspector/TryLayoutInKeyboard.h"
#include "layout/BuiltinPictures.h"
#include "layout/ColorConversion.h"
#include "layout/OrvexPictures.h"
#include "layout/OrvexShared.h"
#include "layout/TKwAboutDialog.h"
#include "layout/TLetterPanel.h"
#include "layout/TStartPicture.h"
#include "persistence/Windows1252.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vexedit {

TMainForm::TMainForm(EditorDialogs& dialogs, QStringList arguments, QWidget* parent)
    : QMainWindow(parent)
    , m_dialogs(dialogs)
    , m_arguments(std::move(arguments))
    , m_layoutOptions(std::make_unique<TOXLayoutOptionContainer>())
    , m_fastInput(std::make_unique<FastKeyInput>())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Formwright für Orvex"));
    // The size used until LoadSettings restores a saved or first-start place.
    resize(622, 449);
    SettingsFile = EditorSettings::userFile();

    m_actions = std::make_unique<EditorActions>(*this);
    // Before anything else connects to the actions: every command first takes what was typed into a view.
    m_pendingInputFirst = new PendingInputFirst(
        [this] {
            applyPendingInput();
        },
        this);
    // actions() lists only the actions added to this window, so EditorActions must have added each
    // of its actions here by this point.
    m_pendingInputFirst->guardActions(actions());
    // The filter is parented to this window and is deleted with it.
    new FieldEditingKeys(*this);
    // The order matters. The panel must exist before the commands built on it. The commands must
    // exist before their actions are connected and before the tool windows connect to m_document.
    createPanel();
    createStatusBars();
    createComponents();
    connectActions();
    createToolWindows();
    createDialogs();
    setTryLayoutHooks();
    // Runs last, because it enables each action only when the hook it calls has been set by
    // createDialogs or setTryLayoutHooks.
    UpdateHookedActions();

    // What the window does once it has been created: the layout's options and the option block
    // start from their defaults, and the panel follows the layout's options.
    ResetLineModelDefaults(m_letterPanel->LetterLineModel());
    TOXLayoutOptionContainer::Reset(m_layoutOptions.get());
    // The panel takes its options only after the line model has been reset, so it starts from the
    // defaults too.
    m_letterPanel->takeOptionsFrom(*m_letterPanel->LetterLineModel());
}

TMainForm::~TMainForm()
{
    // The children outlive the members their connections reach; and the inspector must let go of the
    // key it shows before the panel frees the layout.
    for (QObject* child : std::initializer_list<QObject*>{
             m_keyInspectorForm, m_keyStructureForm, m_layoutOptionsPage, m_tryLayout, m_pageControl})
        if (child)
            disconnect(child, nullptr, this, nullptr);
    m_keyInspectorForm->ShowObject(nullptr);
    // The try is deleted before the client it was given, so it never outlives it. Both are null
    // when no layout was ever tried, and deleting null does nothing.
    delete m_tryLayout;
    delete m_automation;
}

void TMainForm::createPanel()
{
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    setCentralWidget(central);

    m_pageControl = new QTabWidget(central);
    m_pageControl->setObjectName(QStringLiteral("MainPageControl"));
    m_pageControl->setDocumentMode(true);
    // Stretch 1 gives all spare height to the pages. The two status bars added later keep their
    // natural height.
    centralLayout->addWidget(m_pageControl, 1);

    m_layoutSheet = new QWidget(m_pageControl);
    m_layoutSheet->setObjectName(QStringLiteral("LayoutSheet"));
    auto* sheetLayout = new QVBoxLayout(m_layoutSheet);
    m_layoutGroupBox = new QGroupBox(QStringLiteral("aktuelles Tastatur-Layout"), m_layoutSheet);
    m_layoutGroupBox->setObjectName(QStringLiteral("LayoutGroupBox"));
    sheetLayout->addWidget(m_layoutGroupBox);
    auto* boxLayout = new QVBoxLayout(m_layoutGroupBox);

    m_letterPanel = new TLetterPanel(m_layoutGroupBox);
    m_letterPanel->setObjectName(QStringLiteral("LetterPanel1"));
    m_letterPanel->AutoFill = true;
    m_letterPanel->AutoUpperCaption = false;
    m_letterPanel->Transparent = true;
    m_letterPanel->UniCode = true;
    // These are the panel's own margins, all set to 0.
    m_letterPanel->MarginLeft = m_letterPanel->MarginTop = m_letterPanel->MarginWidth = m_letterPanel->MarginHeight = 0;
    m_letterPanel->SetClickButtons(Qt::LeftButton);
    m_letterPanel->SetActiveColorToggle(0x00B41414);
    m_letterPanel->SetActiveColorToggleAction(clGreen);
    m_letterPanel->SetImageList16(&BuiltinImageList16());
    m_letterPanel->SetImageList32(&BuiltinImageList32());
    // 12 points rather than 16 pixels: the font size goes into every new key, and a pixel-sized font
    // has no point size to give.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(12);
    font.setBold(true);
    m_letterPanel->setFont(font);
    // A click gives the panel the focus, so that fast key input reaches the window.
    m_letterPanel->setFocusPolicy(Qt::ClickFocus);
    m_letterPanel->SetStyle(lpsStandardGerman);
    m_letterPanel->Loaded();
    boxLayout->addWidget(m_letterPanel);
    m_pageControl->addTab(m_layoutSheet, QStringLiteral("Layout"));

    createLayoutOptionsPage();
    // Connected only after both tabs exist. Adding the first tab emits currentChanged, and
    // pageChanged needs m_editing, which createComponents has not made yet.
    connect(m_pageControl, &QTabWidget::currentChanged, this, &TMainForm::pageChanged);
}

void TMainForm::createLayoutOptionsPage()
{
    m_layoutOptionsSheet = new QWidget(m_pageControl);
    m_layoutOptionsSheet->setObjectName(QStringLiteral("LayoutOptionsSheet"));
    auto* sheetLayout = new QVBoxLayout(m_layoutOptionsSheet);
    m_layoutOptionsPage = new TLayoutOptionsPage(m_layoutOptionsSheet);
    m_layoutOptionsPage->SetDocument(m_letterPanel, m_layoutOptions.get());
    sheetLayout->addWidget(m_layoutOptionsPage);
    m_pageControl->addTab(m_layoutOptionsSheet, QStringLiteral("Layout-Eigenschaften"));
}

void TMainForm::createStatusBars()
{
    // This is the vertical layout from createPanel, so both bars go below the pages. That is why
    // createStatusBars must run after createPanel.
    auto* central = centralWidget();
    m_mainStatusBar = new QStatusBar(central);
    m_mainStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
    m_mainStatusBar->setSizeGripEnabled(false);
    // A long text (a long file name, the notes on a layout read) is cut at the window's edge, and read
    // whole in its tool tip: it never widens the window.
    m_mainStatusLabel = new StatusLabel(m_mainStatusBar);
    m_mainStatusLabel->setObjectName(QStringLiteral("MainStatusLabel"));
    m_mainStatusBar->addWidget(m_mainStatusLabel, 1);
    central->layout()->addWidget(m_mainStatusBar);

    m_fileStatusBar = new QStatusBar(central);
    m_fileStatusBar->setObjectName(QStringLiteral("FileStatusBar"));
    m_fileStatusLabel = new QLabel(m_fileStatusBar);
    m_fileStatusLabel->setObjectName(QStringLiteral("FileStatusLabel"));
    m_fileStatusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With the Ignored policy, a long file name is cut at the label's edge instead of widening the
    // window. The whole name is in the tool tip.
    m_fileStatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_fileStatusBar->addWidget(m_fileStatusLabel, 1);
    central->layout()->addWidget(m_fileStatusBar);
}

void TMainForm::createComponents()
{
    m_editing = std::make_unique<EditingCommands>(*m_letterPanel);
    m_editing->onModified = [this] {
        markModified();
    };
    // key may be null when no key is active.
    m_editing->onActiveLetterChanged = [this](TLetterModel* key) {
        UpdateLetterViews(key);
    };

    m_appearance = std::make_unique<KeyAppearanceCommands>(*m_letterPanel, *m_editing, m_dialogs, this);
    m_appearance->onModified = [this] {
        markModified();
    };

    m_document = std::make_unique<DocumentCycle>(*m_letterPanel, *m_layoutOptions, m_dialogs, this);
    // Before a layout is replaced, nothing may still show or hold one of its keys.
    m_document->beforeLayoutChange = [this] {
        SetActiveLetter(nullptr);
        m_keyInspectorForm->ShowObject(nullptr);
    };
    m_document->applyPendingInput = [this] {
        applyPendingInput();
    };
    // After the change, the inspector shows what the current page calls for, and the options page
    // shows the new options.
    m_document->afterLayoutChange = [this] {
        showPageObject();
        ShowLayoutOptions();
    };
    m_document->onStatus = [this](const QString& text) {
        // A document message replaces any refusal on the label. clearRefusal then sees a different
        // text and leaves this message in place.
        m_mainStatusLabel->setText(text);
    };
    // The splash stands above every window: a message would come up under it.
    m_document->beforeMessage = [this] {
        if (m_startPicture)
            m_startPicture->Close();
    };
    m_document->onDocumentFileNameChanged = [this](const QString& fileName) {
        m_fileStatusLabel->setText(fileName + QStringLiteral("     "));
        // An empty name means the layout has no file yet, and the tool tip says so.
        const QString hint = fileName.isEmpty() ? QStringLiteral("noch nicht gespeichert") : fileName;
        m_fileStatusBar->setToolTip(hint);
        m_fileStatusLabel->setToolTip(hint);
    };

    m_popup = new PanelPopup(*m_letterPanel, *m_editing, m_actions->GetUniCodeKeyAction);
    // The pop-up's entries are built as it opens and are not among the guarded actions, so the
    // pending input goes in when the menu shows.
    m_pendingInputFirst->guardMenu(m_popup->MainPopup());

    // Every click on a key makes it the active key; the panel's own behaviour happens as well.
    const auto select = [this](QObject*, TLetterModel* key, bool) {
        SetActiveLetter(key);
    };
    m_letterPanel->OnLetterClickEx = select;
    m_letterPanel->OnToggleClick = select;
    m_letterPanel->OnToggleActionClick = select;
    m_letterPanel->OnLetterNoneClick = select;
    m_letterPanel->OnActionButtonClick = [this](QObject*, TLetterModel* key, TLetterSpeedButton*) {
        SetActiveLetter(key);
    };

    m_about = new TKwAboutDialog(this);
    m_about->setObjectName(QStringLiteral("KwAboutDialog1"));
    m_about->PicTransparent = true;
    m_about->ShowVersion = true;
    m_about->ProductName = QStringLiteral("OX Formwright");
    m_about->Version = QStringLiteral("3.0");
    m_about->Comments =
        QStringLiteral("Ein Programm zum Erstellen von Tastatur-Layouts für die virtuelle Tastatur \"Kw Orvex\".");
    m_about->SetPicture(OrvexProgramPicture(QStringLiteral("vexedit")));
}

void TMainForm::connectActions()
{
    EditorActions& a = *m_actions;
    connect(a.NewLayoutAction, &QAction::triggered, this, [this] {
        m_document->NewLayout();
    });
    connect(a.OpenDocumentAction, &QAction::triggered, this, [this] {
        m_document->OpenDocument();
    });
    connect(a.SaveDocumentAction, &QAction::triggered, this, [this] {
        m_document->SaveCurrentDocument();
    });
    connect(a.SaveDocumentAsAction, &QAction::triggered, this, [this] {
        m_document->SaveDocumentWithDialog();
    });
    connect(a.SaveAsTemplateAction, &QAction::triggered, this, [this] {
        m_document->SaveAsTemplate();
    });
    // Closing goes through closeEvent, where unsaved changes can keep the window open.
    connect(a.CloseApplicationAction, &QAction::triggered, this, &QWidget::close);
    connect(a.TestLayoutAction, &QAction::triggered, this, [this] {
        if (testLayout)
            testLayout();
    });
    connect(a.StopTestLayoutAction, &QAction::triggered, this, [this] {
        if (stopTestLayout)
            stopTestLayout();
    });

    // The lambdas hold a plain pointer to the commands. The connections use this window as their
    // context, so they end with it.
    EditingCommands* editing = m_editing.get();
    connect(a.AppendLetterAction, &QAction::triggered, this, [editing] {
        editing->AppendLetter();
    });
    connect(a.InsertLetterBeforeAction, &QAction::triggered, this, [editing] {
        editing->InsertLetterBefore();
    });
    connect(a.InsertLetterAfterAction, &QAction::triggered, this, [editing] {
        editing->InsertLetterAfter();
    });
    connect(a.DeleteActiveLetterAction, &QAction::triggered, this, [editing] {
        editing->DeleteActiveLetter();
    });
    connect(a.AppendLineAction, &QAction::triggered, this, [editing] {
        editing->AppendLine();
    });
    connect(a.InsertLineBeforeAction, &QAction::triggered, this, [editing] {
        editing->InsertLineBefore();
    });
    connect(a.InsertLineAfterAction, &QAction::triggered, this, [editing] {
        editing->InsertLineAfter();
    });
    connect(a.DeleteActiveLineAction, &QAction::triggered, this, [editing] {
        editing->DeleteActiveLine();
    });
    // This action always loads the German standard layout, whatever the panel showed before.
    connect(a.loadInternalLayout, &QAction::triggered, this, [this] {
        ApplyInternalLayout(lpsStandardGerman);
    });

    KeyAppearanceCommands* appearance = m_appearance.get();
    connect(a.SetStandardColorsAction, &QAction::triggered, this, [appearance] {
        appearance->SetStandardColors();
    });
    connect(a.SelectColorAction, &QAction::triggered, this, [appearance] {
        appearance->SelectColor();
    });
    connect(a.SelectLetterColorAction, &QAction::triggered, this, [appearance] {
        appearance->SelectLetterColor();
    });
    connect(a.ClearPictureAction, &QAction::triggered, this, [appearance] {
        appearance->ClearPicture();
    });
    connect(a.OpenExternalPictureAction, &QAction::triggered, this, [appearance] {
        appearance->OpenExternalPicture();
    });
    connect(a.SelectLetterFontAction, &QAction::triggered, this, [appearance] {
        appearance->SelectLetterFont();
    });
    connect(a.SelectAllLetterFontAction, &QAction::triggered, this, [appearance] {
        appearance->SelectAllLetterFont();
    });
    connect(a.GetBuiltInLayoutKeyAction, &QAction::triggered, this, [appearance] {
        appearance->GetBuiltInLayoutKey();
    });
    connect(a.SetKeyTypeAction, &QAction::triggered, this, &TMainForm::setKeyType);
    connect(a.SetInternalPictureAction, &QAction::triggered, this, &TMainForm::setInternalPicture);
    connect(a.GetUniCodeKeyAction, &QAction::triggered, this, &TMainForm::getUniCodeKey);

    // toggled also fires on setChecked. LoadSettings and eventFilter block the action's signals
    // while they set its mark, so they do not show or hide the window through this handler.
    connect(a.ShowKeyInspectorAction, &QAction::toggled, this, [this](bool on) {
        if (m_keyInspectorForm)
            m_keyInspectorForm->setVisible(on);
    });
    connect(a.ShowKeyStructureAction, &QAction::toggled, this, [this](bool on) {
        if (m_keyStructureForm)
            m_keyStructureForm->setVisible(on);
    });
    // triggered carries the new checked state. The change counts as a change of the document
    // because the flag is stored in the layout's line model.
    connect(a.UseUniCodeAction, &QAction::triggered, this, [this](bool on) {
        applyUniCode(on);
        markModified();
    });
    connect(a.SaveSettingsAction, &QAction::triggered, this, &TMainForm::SaveSettings);
    connect(a.AboutAction, &QAction::triggered, this, [this] {
        m_about->Execute();
    });
    // Qt has no customisation dialog for tool bars; they can be dragged to other places as they are.
    a.CustomizeAction->setEnabled(false);
}

void TMainForm::createToolWindows()
{
    // Every tool window gets the same treatment, and its close events come through eventFilter.
    const auto makeToolWindow = [this](QWidget* window, const QRect& bounds) {
        window->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
        window->setGeometry(bounds);
        // Shown at start-up beside the main window, which keeps the keyboard focus.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->installEventFilter(this);
    };
    // Every dialog comes up above them.
    new DialogsAboveToolWindows(this);
    m_keyInspectorForm = new TKeyInspectorForm(this);
    // A starting place only: LoadSettings puts the window where the settings or the first-start
    // arrangement say.
    makeToolWindow(m_keyInspectorForm, {5, 13, TKeyInspectorForm::DefaultWidth, 480});
    m_keyInspectorForm->SetLetterPanel(m_letterPanel);
    m_keyStructureForm = new TKeyStructureForm(this);
    makeToolWindow(m_keyStructureForm, {603, 8, 277, 263});

    // An edit that went through clears any refusal still shown, then marks the document changed.
    connect(m_keyInspectorForm, &TKeyInspectorForm::edited, this, [this] {
        clearRefusal();
        markModified();
    });
    connect(m_keyInspectorForm, &TKeyInspectorForm::inputRefused, this, [this](const QString& message) {
        m_mainStatusLabel->setText(message);
        // The refusal is remembered so clearRefusal can tell whether the label still shows it.
        m_shownRefusal = message;
    });
    connect(m_layoutOptionsPage, &TLayoutOptionsPage::layoutOptionsApplied, this, &TMainForm::markModified);
    connectKeyStructure();
    // Every change of the layout, whoever made it, shows at once in the three views of it.
    connect(m_document.get(), &DocumentCycle::changed, m_keyInspectorForm, &TKeyInspectorForm::RefreshValues);
    connect(m_document.get(), &DocumentCycle::changed, m_layoutOptionsPage, &TLayoutOptionsPage::ShowValues);
    connect(m_document.get(), &DocumentCycle::changed, this, &TMainForm::RebuildKeyStructure);
}

// The refusal of the last edit stays until an edit goes through; a document message shown since stays.
void TMainForm::clearRefusal()
{
    // Example: refusal "X" is shown, then a document message "Y" replaces it. The label no longer
    // reads "X", so "Y" stays, and only the memory of "X" is cleared.
    if (!m_shownRefusal.isEmpty() && m_mainStatusLabel->text() == m_shownRefusal)
        m_mainStatusLabel->clear();
    m_shownRefusal.clear();
}

void TMainForm::connectKeyStructure()
{
    TKeyStructureForm* tree = m_keyStructureForm;
    EditorActions& a = *m_actions;
    connect(tree, &TKeyStructureForm::letterActivated, this, &TMainForm::SetActiveLetter);
    // Each request from the tree triggers the matching action instead of calling the command. That
    // way it passes the PendingInputFirst guard and any other handler of the action.
    for (auto [request, action] :
         {std::pair{&TKeyStructureForm::insertLetterBeforeRequested, a.InsertLetterBeforeAction},
          std::pair{&TKeyStructureForm::insertLetterAfterRequested, a.InsertLetterAfterAction},
          std::pair{&TKeyStructureForm::appendLetterRequested, a.AppendLetterAction},
          std::pair{&TKeyStructureForm::insertLineBeforeRequested, a.InsertLineBeforeAction},
          std::pair{&TKeyStructureForm::insertLineAfterRequested, a.InsertLineAfterAction}})
        connect(tree, request, action, &QAction::trigger);
    // The key is made active first, because the delete action always works on the active key.
    connect(tree, &TKeyStructureForm::deleteLetterRequested, this, [this](TLetterModel* key) {
        SetActiveLetter(key);
        m_actions->DeleteActiveLetterAction->trigger();
    });
    connect(tree, &TKeyStructureForm::deleteLineRequested, this, [this](int line) {
        SetActiveLine(line);
        m_actions->DeleteActiveLineAction->trigger();
    });
    connect(tree, &TKeyStructureForm::layoutRearranged, this, [this] {
        // The panel marked the active key's new button already; its row may have moved.
        if (TLetterModel* key = GetActiveLetter())
            SetActiveLine(key->Line());
        markModified();
    });
}

// Each dialog is made once and kept: it remembers what the user left in it.
void TMainForm::createDialogs()
{
    m_selectInternalPictureForm = new TSelectInternalPictureForm(this);
    m_selectInternalPictureForm->setObjectName(QStringLiteral("SelectInternalPictureForm"));
    // index and size are written only when the dialog returns true; a cancel returns false and
    // leaves them as the caller set them.
    selectInternalPicture = [this](TLetterModel& key, int& index, int& size) {
        if (!m_selectInternalPictureForm->Execute(&key, &BuiltinImageList16(), &BuiltinImageList32()))
            return false;
        index = m_selectInternalPictureForm->GetPictureIndex();
        size = m_selectInternalPictureForm->GetPictureSize();
        return true;
    };
    m_selectKeyTypeForm = new TSelectKeyTypeForm(this);
    m_selectKeyTypeForm->setObjectName(QStringLiteral("SelectKeyTypeForm"));
    selectKeyType = [this](TLetterModel& key) {
        return m_selectKeyTypeForm->Execute(&key);
    };
    m_selectUniCodeKeyForm = new TSelectUniCodeKeyForm(this);
    m_selectUniCodeKeyForm->setObjectName(QStringLiteral("SelectUniCodeKeyForm"));
    selectUniCodeKey = [this](TLetterModel& key) {
        return m_selectUniCodeKeyForm->Execute(&key, m_letterPanel);
    };
    m_newLayoutForm = new TNewLayoutForm(TemplateDirectory(), this);
    m_newLayoutForm->setObjectName(QStringLiteral("NewLayoutForm"));
    // beforeReplacing is passed through to the dialog unchanged.
    m_document->runNewLayoutDialog = [this](const std::function<void()>& beforeReplacing) {
        return m_newLayoutForm->Execute(m_layoutOptions.get(), m_letterPanel, beforeReplacing);
    };
}

// "Im Orvex testen" and "Orvex stoppen" talk to a keyboard over the session bus, which is opened only
// when the user first tries a layout.
void TMainForm::setTryLayoutHooks()
{
    testLayout = [this] {
        // The automation client and the try are created on the first try and kept after that.
        if (!m_tryLayout)
            createTryLayout();
        // The system-menu option is read at each start, so a change to it applies to the next try.
        m_tryLayout->Start(*m_letterPanel, *m_layoutOptions, m_actions->ExecuteOXWithSystemMenuAction->isChecked());
    };
    stopTestLayout = [this] {
        // Stopping before any try was made does nothing.
        if (m_tryLayout)
            m_tryLayout->Stop();
    };
}

TryLayoutInKeyboard* TMainForm::createTryLayout()
{
    m_automation = new TOrvexAutomationClient(this);
    m_tryLayout = new TryLayoutInKeyboard(m_automation, this);
    // One try at a time; the keyboard's answers come later.
    connect(m_tryLayout, &TryLayoutInKeyboard::runningChanged, this, [this](bool running) {
        // TestLayoutAction stays disabled while a try is running, so only one try runs at a time.
        m_actions->TestLayoutAction->setEnabled(!running);
    });
    connect(m_tryLayout, &TryLayoutInKeyboard::finished, this, [this](const QString& message) {
        // An empty message means there is nothing to tell the user.
        if (!message.isEmpty())
            m_dialogs.showMessage(this, message);
    });
    return m_tryLayout;
}

void TMainForm::UpdateHookedActions()
{
    // A hook without a target leaves its action disabled, so its handler's own checks for an empty
    // hook are never the only guard.
    m_actions->NewLayoutAction->setEnabled(static_cast<bool>(m_document->runNewLayoutDialog));
    m_actions->SetKeyTypeAction->setEnabled(static_cast<bool>(selectKeyType));
    m_actions->GetUniCodeKeyAction->setEnabled(static_cast<bool>(selectUniCodeKey));
    m_actions->SetInternalPictureAction->setEnabled(static_cast<bool>(selectInternalPicture));
    m_actions->TestLayoutAction->setEnabled(static_cast<bool>(testLayout));
    m_actions->StopTestLayoutAction->setEnabled(static_cast<bool>(stopTestLayout));
}

void TMainForm::setKeyType()
{
    TLetterModel* key = GetActiveLetter();
    // The conditions short-circuit: no key or no hook opens no dialog, and false from the dialog
    // means the user cancelled.
    if (!key || !selectKeyType || !selectKeyType(*key))
        return;
    RebuildLetterPanel();
    markModified();
}

void TMainForm::setInternalPicture()
{
    TLetterModel* key = GetActiveLetter();
    // These values are only read after the dialog returns true, and it fills them in that case.
    int index = -1;
    int size = 0;
    if (!key || !selectInternalPicture || !selectInternalPicture(*key, index, size))
        return;
    TSelectInternalPictureForm::ApplyChoice(*key, index, size);
    RebuildLetterPanel();
    markModified();
}

void TMainForm::getUniCodeKey()
{
    TLetterModel* key = GetActiveLetter();
    if (!key || !selectUniCodeKey || !selectUniCodeKey(*key))
        return;
    // Only the document is marked changed; the panel is not rebuilt here.
    markModified();
}

void TMainForm::applyUniCode(bool on)
{
    // The panel's options and the layout's stay in step: the layout is what is saved.
    m_letterPanel->UniCode = on;
    m_letterPanel->LetterLineModel()->UniCode = on;
    RebuildLetterPanel();
}

void TMainForm::LoadSettings()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a 1024×768 rectangle stands in for its geometry.
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Every window, title bar included, goes onto the part of the screen no panel of the desktop takes.
    const QRect area = screen ? screen->availableGeometry() : screenRect;
    EditorSettings s = EditorSettings::read(SettingsFile, screenRect);
    EditorActions& a = *m_actions;
    // The first start: on a screen with room, every label of the inspector and every button of the tool
    // bars can be read.
    if (s.MainWindowState == 0 && !s.MainWindowBoundsStored && !s.KeyInspectorPlaceStored && !s.KeyStructurePlaceStored)
        ArrangeFirstStart(s.MainWindow, s.KeyInspector, s.KeyStructure, ToolBarsWidth(), area);
    // A narrow window (a small screen) shows its tool bars in more rows, no command hidden.
    FitToolBars(*this,
                {a.ActionToolBar1, a.ActionToolBar2, a.ActionToolBar3},
                s.MainWindowState == 0 ? std::min(s.MainWindow.width(), area.width()) : area.width());
    for (auto [action, on] : {std::pair{a.ShowKeyInspectorAction, s.ShowKeyInspector},
                              std::pair{a.ShowKeyStructureAction, s.ShowKeyStructure},
                              std::pair{a.AllowFastKeyInputAction, s.AllowFastKeyInput},
                              std::pair{a.UseUniCodeAction, s.UseUniCode},
                              std::pair{a.ExecuteOXWithSystemMenuAction, s.ExecuteOXWithSystemMenu}}) {
        // The blocker keeps the toggled handlers from showing or hiding the tool windows here.
        // Their visibility is set below, after their places are restored.
        const QSignalBlocker blocker(action);
        action->setChecked(on);
    }
    if (s.MainWindowState == 0) {
        setWindowState(Qt::WindowNoState);
        WindowGeometry::Restore(*this, s.MainWindow, area);
    } else {
        // State 2 is maximized and any other non-zero state is minimized, matching the values
        // SaveSettings writes.
        setWindowState(s.MainWindowState == 2 ? Qt::WindowMaximized : Qt::WindowMinimized);
    }
    // A tool window without a place of its own (the first start) keeps off the main window's menus.
    const auto toolWindowPlace = [&](const QRect& saved, bool stored) -> WindowGeometry::Wanted {
        // Only a first start with a normal-state main window gets a computed place. Otherwise the
        // saved rectangle is returned as it is, whatever the margins.
        if (!stored && s.MainWindowState == 0)
            return FirstToolWindowPlace(*this, s.MainWindow, saved, area);
        return [saved](const QMargins&) {
            return saved;
        };
    };
    if (m_keyInspectorForm) {
        WindowGeometry::Restore(*m_keyInspectorForm, toolWindowPlace(s.KeyInspector, s.KeyInspectorPlaceStored), area);
        m_keyInspectorForm->setVisible(s.ShowKeyInspector);
    }
    if (m_keyStructureForm) {
        WindowGeometry::Restore(*m_keyStructureForm, toolWindowPlace(s.KeyStructure, s.KeyStructurePlaceStored), area);
        m_keyStructureForm->setVisible(s.ShowKeyStructure);
    }
    // Brings the panel and the line model in line with the setting. A file loaded later in
    // firstShow can then set its own mark over it.
    applyUniCode(s.UseUniCode);
}

int TMainForm::ToolBarsWidth() const
{
    // Qualified with the namespace, so the free function of the same name is called rather than
    // this member.
    return vexedit::ToolBarsWidth(findChildren<QToolBar*>());
}

bool TMainForm::SaveSettings()
{
    EditorSettings s;
    const EditorActions& a = *m_actions;
    s.ShowKeyInspector = a.ShowKeyInspectorAction->isChecked();
    s.ShowKeyStructure = a.ShowKeyStructureAction->isChecked();
    s.AllowFastKeyInput = a.AllowFastKeyInputAction->isChecked();
    s.UseUniCode = a.UseUniCodeAction->isChecked();
    s.ExecuteOXWithSystemMenu = a.ExecuteOXWithSystemMenuAction->isChecked();
    // The inverse of the mapping in LoadSettings: 2 maximized, 1 minimized, 0 normal.
    s.MainWindowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    s.MainWindow = WindowGeometry::Saved(*this);
    if (m_keyInspectorForm)
        s.KeyInspector = WindowGeometry::Saved(*m_keyInspectorForm);
    if (m_keyStructureForm)
        s.KeyStructure = WindowGeometry::Saved(*m_keyStructureForm);
    QString error;
    // Returns true when the file was written. Otherwise the error goes into a message, and false
    // tells the caller the settings were not saved.
    if (s.write(SettingsFile, &error))
        return true;
    m_dialogs.showMessage(this, QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n%1").arg(error));
    return false;
}

void TMainForm::SetActiveLetter(TLetterModel* key)
{
    m_editing->SetActiveLetter(key);
}

TLetterModel* TMainForm::GetActiveLetter() const
{
    return m_editing->ActiveLetter();
}

void TMainForm::SetActiveLine(int row)
{
    m_editing->SetActiveLine(row);
}

// The inspector shows a key or the layout; the tree marks the key (or nothing).
void TMainForm::UpdateLetterViews(TObject* object)
{
    m_keyInspectorForm->ShowObject(object);
    // For the layout object, dynamic_cast gives null, so the tree marks no key.
    m_keyStructureForm->SelectLetter(dynamic_cast<TLetterModel*>(object));
}

void TMainForm::RedrawLetterPanel()
{
    m_letterPanel->Update();
}

void TMainForm::RebuildLetterPanel()
{
    m_letterPanel->RebuildLetterButtons();
}

void TMainForm::ShowLayoutOptions()
{
    m_layoutOptionsPage->ShowLayoutOptions();
}

void TMainForm::RebuildKeyStructure()
{
    m_keyStructureForm->Rebuild(m_letterPanel);
    m_keyStructureForm->SelectLetter(GetActiveLetter());
}

void TMainForm::fastKeyPress(const QString& text)
{
    TLetterModel* key = GetActiveLetter();
    // Fast input needs the option switched on, an active key, and exactly one UTF-16 unit, so a
    // character outside the BMP, or no text, is ignored.
    if (!m_actions->AllowFastKeyInputAction->isChecked() || !key || text.size() != 1)
        return;
    unsigned char byte = 0;
    // Only a character with a Windows-1252 byte goes on; a Cyrillic letter, for example, has none
    // and is dropped.
    if (!unicodeToWindows1252(text.at(0).unicode(), byte))
        return;
    // run calls the lambda before it returns, so capturing key and byte by reference is enough.
    // When Apply takes nothing, the panel is not redrawn and nothing is marked.
    m_pendingInputFirst->run([&] {
        if (!m_fastInput->Apply(*key, static_cast<char>(byte)))
            return;
        RedrawLetterPanel();
        markModified();
    });
}

void TMainForm::ApplyInternalLayout(TLetterPanelStyle style)
{
    m_editing->ApplyInternalLayout(style);
}

void TMainForm::applyPendingInput()
{
    // This can run from an action before the tool windows exist, so each view is checked first.
    if (m_keyInspectorForm)
        m_keyInspectorForm->ApplyPendingInput();
    if (m_layoutOptionsPage)
        m_layoutOptionsPage->ApplyPendingInput();
}

void TMainForm::markModified()
{
    m_document->ContentChanged();
}

void TMainForm::pageChanged(int)
{
    // Turning the page drops the active key, so the inspector never goes on showing a key from the
    // other page.
    SetActiveLetter(nullptr);
    showPageObject();
    if (m_pageControl->currentWidget() == m_layoutOptionsSheet)
        ShowLayoutOptions();
}

// The options page goes with the layout in the inspector, the panel's page with the active key.
void TMainForm::showPageObject()
{
    if (m_pageControl->currentWidget() == m_layoutOptionsSheet)
        UpdateLetterViews(m_letterPanel->LetterLineModel());
    else
        UpdateLetterViews(GetActiveLetter());
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // std::exchange sets the flag and returns its old value, so firstShow runs on the first show
    // only, not when the window is restored from being minimized.
    if (!std::exchange(m_shownOnce, true))
        firstShow();
}

void TMainForm::firstShow()
{
    if (ShowSplash) {
        m_startPicture = std::make_unique<TStartPicture>();
        // The splash is set to 4000 ms.
        m_startPicture->TimerInterval = 4000;
        m_startPicture->SetPicture(OrvexSplashPicture(QStringLiteral("vexedit"), QStringLiteral("Layout-Editor")));
        m_startPicture->Loaded();
        m_startPicture->Show();
    }
    // The settings come first: the file's own options (its Unicode mark) then win over them.
    LoadSettings();
    // Only the first argument is opened; the others are ignored.
    if (!m_arguments.isEmpty())
        m_document->LoadCommandLineFile(m_arguments.constFirst());
    // Built after the file has loaded, so the tree shows the file's layout and marks the active
    // key.
    RebuildKeyStructure();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // When QuerySaveChanges returns false, ignoring the event keeps the window open.
    if (!m_document->QuerySaveChanges()) {
        event->ignore();
        return;
    }
    if (m_startPicture)
        m_startPicture->Close();
    event->accept();
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    // A key with Ctrl, Alt or Meta is left to the window, so shortcuts never become fast input.
    // Shift still passes, which lets capital letters through.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    fastKeyPress(event->text());
    // The window handles the key as well after fast input has seen its text.
    QMainWindow::keyPressEvent(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // A tool window closed by its close box takes the mark off its menu item.
    if (event->type() == QEvent::Close) {
        QAction* toggle = watched == m_keyInspectorForm   ? m_actions->ShowKeyInspectorAction
                          : watched == m_keyStructureForm ? m_actions->ShowKeyStructureAction
                                                          : nullptr;
        if (toggle) {
            // The blocker keeps the action's toggled handler from calling setVisible on a window
            // that is already closing.
            const QSignalBlocker blocker(toggle);
            toggle->setChecked(false);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vexedit
