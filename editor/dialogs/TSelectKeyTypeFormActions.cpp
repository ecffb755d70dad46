// TSelectKeyTypeForm: the page of action keys, its controls and the mapping between them and the
// key's action fields (layout/ActionKeyFields.h says what the keyboard reads from them).
#include "editor/dialogs/TSelectKeyTypeForm.h"

#include "layout/ActionKeyFields.h"
#include "layout/LayoutText.h"
#include "layout/StrToIntegerArray.h"
#include "layout/TKwSpeedButton.h"
#include "layout/TLetterModel.h"
#include "layout/TLetterPanelStyleInfo.h"
#include "persistence/NamedFile.h"
#include "persistence/TClassSaveStream.h"
#include "persistence/Windows1252.h"
#include "platform/posix/ProgramSearchPath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include <climits>

namespace vexedit {

namespace {

// The sheets of the action parameters, in their order.
enum ActionSheet
{
    // The values are tab indices in m_actionPages. createActionPage adds the four sheets in this
    // order, so UpdateActionPropertySheets passes them straight to setTabVisible and
    // setCurrentIndex. Reordering either side would show the wrong sheet.
    SmallModeSheet,
    SwapSheet,
    LayoutSheet,
    ExternalSheet,
};

// The kinds of the list "Art der Programmausführung:", in list order.
const TActionKeyKind programKinds[] = {
    TActionKeyKind::Shell,
    TActionKeyKind::StartProgram,
    TActionKeyKind::StartAndWait,
    TActionKeyKind::StartAndWaitTime,
    TActionKeyKind::StartWaitHidden,
    TActionKeyKind::StartWaitTimeHidden,
};

// Converts the key text to Unicode and lowercases it, so the "smallest" test in
// LoadInternalActionKey ignores case.
QString lowerText(const AnsiString& text)
{
    return ansiToUnicode(text).toLower();
}

// A program to start as the example of "exe": the first text editor installed, else a terminal, else
// this very program, which is there for certain. A path to a program that is not installed would make
// a key that does nothing.
QString exampleProgram()
{
    for (const char* name : {"mousepad",
                             "gedit",
                             "kate",
                             "kwrite",
                             "xed",
                             "pluma",
                             "featherpad",
                             "leafpad",
                             "gnome-text-editor",
                             "x-terminal-emulator",
                             "xterm"}) {
        // An empty path means the name was not found on the search path. Only a non-empty result
        // ends the loop, so earlier names win over later ones.
        const QString path = FindProgramOnPath(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    // Reached only when no name in the list resolves.
    return QCoreApplication::applicationFilePath();
}

// Makes a push button owned by parent, with the given caption, tooltip and object name. Its fixed
// width is the caption's advance plus 20, but at least 28. A 40-pixel caption gives 60; the empty
// caption of the clear button gives max(28, 20) = 28.
QPushButton* smallButton(const QString& caption, const QString& hint, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // As wide as its caption needs, not the wide default of push buttons: five stand beside the edit.
    button->setFixedWidth(std::max(28, button->fontMetrics().horizontalAdvance(caption) + 20));
    return button;
}

} // namespace

// Builds the action page. The top group holds the internal/external choice, the internal action
// list, the external target edit and its five helper buttons. Below it is a tab widget with one
// parameter sheet per ActionSheet. The internal list's events also reach this form's eventFilter.
QWidget* TSelectKeyTypeForm::createActionPage()
{
    auto* page = new QWidget;
    auto* kind = new QGroupBox(QStringLiteral("Art der Aktion"), page);
    m_internalRadio = new QRadioButton(QStringLiteral("interne Aktion (diese Tastatur betreffend)"), kind);
    m_internalRadio->setObjectName(QStringLiteral("internalActionRadioButton"));
    // Both radios are children of the same group box, so Qt's auto-exclusive radios keep exactly
    // one checked. Internal is the starting choice.
    m_internalRadio->setChecked(true);
    m_internalActions = new QComboBox(kind);
    m_internalActions->setObjectName(QStringLiteral("internalActionsComboBox"));
    m_internalActions->installEventFilter(this);
    m_externalRadio = new QRadioButton(QStringLiteral("externe Aktion (Programmausführung o.ä.)"), kind);
    m_externalRadio->setObjectName(QStringLiteral("externalActionRadioButton"));
    m_externalEdit = new QLineEdit(kind);
    m_externalEdit->setObjectName(QStringLiteral("externalActionLineEdit"));
    // These connections use clicked, not toggled. setChecked in the Load methods emits no clicked,
    // so the sheets are refreshed only on user clicks or explicit calls.
    connect(m_internalActions, &QComboBox::currentIndexChanged, this, &TSelectKeyTypeForm::UpdateActionPropertySheets);
    connect(m_internalRadio, &QRadioButton::clicked, this, &TSelectKeyTypeForm::UpdateActionPropertySheets);
    connect(m_externalRadio, &QRadioButton::clicked, this, &TSelectKeyTypeForm::UpdateActionPropertySheets);

    // Shared by the helper buttons. It checks the external radio, which emits no clicked signal,
    // so it refreshes the sheets itself.
    auto external = [this](const QString& target) {
        m_externalRadio->setChecked(true);
        m_externalEdit->setText(target);
        UpdateActionPropertySheets();
    };
    auto* exe = smallButton(
        QStringLiteral("exe"), QStringLiteral("Bsp.: Programm ausführen"), QStringLiteral("exeButton"), kind);
    // The lambda holds its own copy of external, which in turn captures this.
    connect(exe, &QPushButton::clicked, this, [external] {
        external(exampleProgram());
    });
    auto* web = smallButton(QStringLiteral("web"), QStringLiteral("Bsp.: Internet"), QStringLiteral("webButton"), kind);
    connect(web, &QPushButton::clicked, this, [external] {
        external(QStringLiteral("https://www.example.org/"));
    });
    auto* mail = smallButton(QStringLiteral("mail"), QStringLiteral("Bsp.:Email"), QStringLiteral("mailButton"), kind);
    connect(mail, &QPushButton::clicked, this, [external] {
        external(QStringLiteral("mailto:jemand@example.org"));
    });
    // Empties only the target edit. The external radio and the parameter sheets stay as they are.
    auto* clear = smallButton(QString(), QString(), QStringLiteral("clearExternalButton"), kind);
    connect(clear, &QPushButton::clicked, m_externalEdit, &QLineEdit::clear);
    auto* open = smallButton(QStringLiteral("öffnen"),
                             QStringLiteral("Öffnet eine Datei, die beim Tastendruck ausgeführt werden soll."),
                             QStringLiteral("openFileButton"),
                             kind);
    // The dialog starts from the current edit text. A cancelled dialog returns an empty name and
    // leaves the edit unchanged.
    connect(open, &QPushButton::clicked, this, [this, external] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), m_externalEdit->text());
        if (!file.isEmpty())
            external(file);
    });
    // The program, document or address has a line of its own, wide enough for a usual path or address.
    m_externalEdit->setMinimumWidth(
        m_externalEdit->fontMetrics().horizontalAdvance(QStringLiteral("https://www.example.org/index.html")) + 12);
    auto* kindLayout = new QGridLayout(kind);
    kindLayout->addWidget(m_internalRadio, 0, 0);
    kindLayout->addWidget(m_internalActions, 0, 1);
    kindLayout->addWidget(m_externalRadio, 1, 0);
    auto* externalRow = new QHBoxLayout;
    // Indents the target row on the left by the radio button's size-hint height, setting it off
    // from the radios above.
    externalRow->setContentsMargins(m_externalRadio->sizeHint().height(), 0, 0, 0);
    externalRow->addWidget(m_externalEdit, 1);
    for (QPushButton* b : {exe, web, mail, clear, open})
        externalRow->addWidget(b);
    // The row spans both grid columns. Column 1 stretches, so the internal action list takes the
    // spare width.
    kindLayout->addLayout(externalRow, 2, 0, 1, 2);
    kindLayout->setColumnStretch(1, 1);

    auto* parameters = new QGroupBox(QStringLiteral("Parameter der jeweiligen Aktion"), page);
    m_actionPages = new QTabWidget(parameters);
    m_actionPages->setObjectName(QStringLiteral("actionPropsTabWidget"));
    m_actionPages->setDocumentMode(true);
    // The tab order must match ActionSheet, since tabs are addressed by those values.
    m_actionPages->addTab(createSmallModeSheet(), QStringLiteral("zur Kleindarstellung wechseln"));
    m_actionPages->addTab(createSwapSheet(), QStringLiteral("Maustasten tauschen"));
    m_actionPages->addTab(createLayoutSheet(), QStringLiteral("Layout ändern"));
    m_actionPages->addTab(createExternalSheet(), QStringLiteral("Externe Aktion (Programmausführung)"));
    auto* parametersLayout = new QVBoxLayout(parameters);
    parametersLayout->addWidget(m_actionPages);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(kind);
    layout->addWidget(parameters, 1);
    return page;
}

// Fills m_boundsSpins in the order left, top, width, height. LoadInternalActionKey and
// WriteInternalActionKey read and write the bounds in that same order.
QWidget* TSelectKeyTypeForm::createSmallModeSheet()
{
    auto* sheet = new QWidget;
    m_smallestCheck = new QCheckBox(QStringLiteral("Kleines Fenster ohne Pfeile darstellen"), sheet);
    m_smallestCheck->setObjectName(QStringLiteral("smallestCheckBox"));
    m_smallCaptionEdit = new QLineEdit(sheet);
    m_smallCaptionEdit->setObjectName(QStringLiteral("smallCaptionLineEdit"));
    m_changeSizesCheck = new QCheckBox(QStringLiteral("Diese Größen ändern"), sheet);
    m_changeSizesCheck->setObjectName(QStringLiteral("changeSizesCheckBox"));
    m_useCaptionCheck = new QCheckBox(QStringLiteral("Diese Beschriftung benutzen"), sheet);
    m_useCaptionCheck->setObjectName(QStringLiteral("useCaptionCheckBox"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Beschriftung:"), m_smallCaptionEdit);
    const QString labels[4] = {
        QStringLiteral("Links:"), QStringLiteral("Oben:"), QStringLiteral("Breite:"), QStringLiteral("Höhe:")};
    const QString names[4] = {QStringLiteral("leftSpinBox"),
                              QStringLiteral("topSpinBox"),
                              QStringLiteral("widthSpinBox"),
                              QStringLiteral("heightSpinBox")};
    for (int i = 0; i < 4; ++i) {
        auto* spin = new QSpinBox(sheet);
        spin->setObjectName(names[i]);
        // QSpinBox clamps setValue to its range. The full int range lets any stored bound,
        // negative ones included, load without change.
        spin->setRange(INT_MIN, INT_MAX);
        form->addRow(labels[i], spin);
        m_boundsSpins[static_cast<std::size_t>(i)] = spin;
    }
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(m_smallestCheck);
    layout->addLayout(form);
    layout->addWidget(m_changeSizesCheck);
    layout->addWidget(m_useCaptionCheck);
    layout->addStretch();
    return sheet;
}

QWidget* TSelectKeyTypeForm::createSwapSheet()
{
    auto* sheet = new QWidget;
    m_swapCheck = new QCheckBox(QStringLiteral("Die linke Maustaste mit der Rechten vertauschen"), sheet);
    m_swapCheck->setObjectName(QStringLiteral("swapCheckBox"));
    m_swapToggleCheck = new QCheckBox(QStringLiteral("Maustastentausch als Wechseltaste realisieren"), sheet);
    m_swapToggleCheck->setObjectName(QStringLiteral("swapToggleCheckBox"));
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(m_swapCheck);
    layout->addWidget(m_swapToggleCheck);
    layout->addStretch();
    return sheet;
}

// All four radios are children of the sheet, so only one can be checked. The style list spans six
// rows of the left column. Each file choice gets an edit with a "laden..." button that calls
// chooseLayoutFile for that edit.
QWidget* TSelectKeyTypeForm::createLayoutSheet()
{
    auto* sheet = new QWidget;
    m_internalLayoutRadio = new QRadioButton(QStringLiteral("internes Layout benutzen"), sheet);
    m_internalLayoutRadio->setObjectName(QStringLiteral("internalLayoutRadioButton"));
    m_internalLayoutRadio->setChecked(true);
    m_internalLayouts = new QListWidget(sheet);
    m_internalLayouts->setObjectName(QStringLiteral("internalLayoutsListWidget"));
    m_fileLayoutRadio = new QRadioButton(QStringLiteral("externes Layout benutzen (Datei)"), sheet);
    m_fileLayoutRadio->setObjectName(QStringLiteral("fileLayoutRadioButton"));
    m_fileLayoutEdit = new QLineEdit(sheet);
    m_fileLayoutEdit->setObjectName(QStringLiteral("fileLayoutLineEdit"));
    m_builtinLayoutRadio = new QRadioButton(QStringLiteral("Built-In Layout benutzen (einmal aus Datei laden)"), sheet);
    m_builtinLayoutRadio->setObjectName(QStringLiteral("builtinLayoutRadioButton"));
    m_builtinLayoutEdit = new QLineEdit(sheet);
    m_builtinLayoutEdit->setObjectName(QStringLiteral("builtinLayoutLineEdit"));
    m_selfLayoutRadio = new QRadioButton(QStringLiteral("Self-Layout benutzen (letztes geladenes Layout)"), sheet);
    m_selfLayoutRadio->setObjectName(QStringLiteral("selfLayoutRadioButton"));
    // edit is captured by value, so each load button fills its own edit.
    auto fileRow = [this, sheet](QLineEdit* edit, const QString& name) {
        auto* load = new QPushButton(QStringLiteral("laden..."), sheet);
        load->setObjectName(name);
        connect(load, &QPushButton::clicked, this, [this, edit] {
            chooseLayoutFile(edit);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(load);
        return row;
    };
    auto* layout = new QGridLayout(sheet);
    layout->addWidget(m_internalLayoutRadio, 0, 0);
    layout->addWidget(m_internalLayouts, 1, 0, 6, 1);
    layout->addWidget(m_fileLayoutRadio, 0, 1);
    layout->addLayout(fileRow(m_fileLayoutEdit, QStringLiteral("fileLayoutLoadButton")), 1, 1);
    layout->addWidget(m_builtinLayoutRadio, 2, 1);
    layout->addLayout(fileRow(m_builtinLayoutEdit, QStringLiteral("builtinLayoutLoadButton")), 3, 1);
    layout->addWidget(m_selfLayoutRadio, 4, 1);
    return sheet;
}

// The item order must match programKinds. LoadActionKey and WriteActionKey translate between the
// two by index alone.
QWidget* TSelectKeyTypeForm::createExternalSheet()
{
    auto* sheet = new QWidget;
    m_programKind = new QComboBox(sheet);
    m_programKind->setObjectName(QStringLiteral("programKindComboBox"));
    m_programKind->addItems({QStringLiteral("ShellExecute"),
                             QStringLiteral("CreateProcess"),
                             QStringLiteral("CreateProcess + warten"),
                             QStringLiteral("CreateProcess + warten in MSek."),
                             QStringLiteral("CreateProcess + warten + verstecken"),
                             QStringLiteral("CreateProcess + warten in MSek. + verstecken")});
    // Starts with no kind selected. WriteActionKey treats index -1 as "no kind" and clears the
    // key's value fields.
    m_programKind->setCurrentIndex(-1);
    auto edit = [sheet](const QString& name) {
        auto* e = new QLineEdit(sheet);
        e->setObjectName(name);
        return e;
    };
    m_parametersEdit = edit(QStringLiteral("parametersLineEdit"));
    m_desktopEdit = edit(QStringLiteral("desktopLineEdit"));
    m_waitTimeEdit = edit(QStringLiteral("waitTimeLineEdit"));
    m_workingFolderEdit = edit(QStringLiteral("workingFolderLineEdit"));
    m_shellVerbEdit = edit(QStringLiteral("shellVerbLineEdit"));
    auto* form = new QFormLayout(sheet);
    form->addRow(QStringLiteral("Art der Programmausführung:"), m_programKind);
    form->addRow(QStringLiteral("Programmparameter:"), m_parametersEdit);
    form->addRow(QStringLiteral("Programmdesktop:"), m_desktopEdit);
    form->addRow(QStringLiteral("Ausführungszeit in ms:"), m_waitTimeEdit);
    form->addRow(QStringLiteral("Arbeitsverzeichnis:"), m_workingFolderEdit);
    form->addRow(QStringLiteral("ShellExecute-Kommando:"), m_shellVerbEdit);
    return sheet;
}

// Opens a file dialog at the edit's current text, filtered to .vxl files. Cancelling returns an
// empty name and leaves the edit unchanged.
void TSelectKeyTypeForm::chooseLayoutFile(QLineEdit* edit)
{
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), edit->text(), QStringLiteral("Layout-Dateien (*.vxl);;Alle Dateien (*)"));
    if (!file.isEmpty())
        edit->setText(file);
}

// Lists one item per style from lpsSimple to lpsStandardFrench inclusive, in enum order. The key's
// StyleNumber is the row plus 1 in both LoadInternalActionKey and WriteInternalActionKey.
void TSelectKeyTypeForm::FillInternalLayouts()
{
    m_internalLayouts->clear();
    const TLetterPanelStyleInfo info;
    for (int style = lpsSimple; style <= lpsStandardFrench; ++style)
        m_internalLayouts->addItem(info.GetStyleName(static_cast<TLetterPanelStyle>(style)));
}

// Hides every parameter tab, then shows and selects at most one. With the internal radio checked,
// the current list index is turned into an action name via m_actionInfo. The small-mode, swap and
// layout names pick their sheet. Any other name, or no selection, leaves all tabs hidden. The
// external radio always shows the external sheet.
void TSelectKeyTypeForm::UpdateActionPropertySheets()
{
    for (int sheet = 0; sheet < m_actionPages->count(); ++sheet)
        m_actionPages->setTabVisible(sheet, false);
    int shown = -1;
    if (m_internalRadio->isChecked() && m_internalActions->currentIndex() >= 0) {
        const AnsiString name = m_actionInfo.NameAt(m_internalActions->currentIndex());
        if (name == InternalAction::ChangeToSmallMode)
            shown = SmallModeSheet;
        else if (name == InternalAction::SwapMouseButtons)
            shown = SwapSheet;
        else if (name == InternalAction::ChangeLayout)
            shown = LayoutSheet;
    } else if (m_externalRadio->isChecked()) {
        shown = ExternalSheet;
    }
    if (shown >= 0) {
        m_actionPages->setTabVisible(shown, true);
        m_actionPages->setCurrentIndex(shown);
    }
}

// Loads an external action key. It checks the external radio, clears the internal selection and
// copies ActionName into the target edit. The key's kind is then looked up in programKinds. A kind
// that is not in the list leaves the program kind list and the parameter edits as they were.
void TSelectKeyTypeForm::LoadActionKey(const TLetterModel& key)
{
    m_externalRadio->setChecked(true);
    m_internalActions->setCurrentIndex(-1);
    m_externalEdit->setText(ansiToUnicode(key.ActionName));
    const TActionKeyKind kind = ActionKeyKindOf(key);
    for (int i = 0; i < int(std::size(programKinds)); ++i) {
        if (programKinds[i] != kind)
            continue;
        m_programKind->setCurrentIndex(i);
        // Shell keys keep the verb in ShiftValue, parameters in AltLValue and the working folder
        // in AltRValue. Program kinds keep parameters in ShiftValue, the desktop in AltLValue and,
        // for limited waits only, the wait in AltRValue. WriteActionKey writes the same layout.
        if (kind == TActionKeyKind::Shell) {
            m_shellVerbEdit->setText(ansiToUnicode(key.ShiftValue));
            m_parametersEdit->setText(ansiToUnicode(key.AltLValue));
            m_workingFolderEdit->setText(ansiToUnicode(key.AltRValue));
        } else {
            m_parametersEdit->setText(ansiToUnicode(key.ShiftValue));
            m_desktopEdit->setText(ansiToUnicode(key.AltLValue));
            if (ActionKeyWaitsLimited(kind))
                m_waitTimeEdit->setText(ansiToUnicode(key.AltRValue));
        }
    }
    SetCurrentPage(ActionPage);
}

// Writes the page back as an action key. The type and the name from the target edit are always
// set. The program kind's list index picks between clearing the values, a shell action and a
// program action.
void TSelectKeyTypeForm::WriteActionKey(TLetterModel& key)
{
    key.LetterType = ltAction;
    key.ActionName = unicodeToAnsi(m_externalEdit->text());
    const int index = m_programKind->currentIndex();
    // No valid kind: the five value fields are emptied and the key keeps only its type and name.
    if (index < 0 || index >= int(std::size(programKinds))) {
        for (AnsiString* s : {&key.LetterValue, &key.ShiftValue, &key.AltLValue, &key.AltRValue, &key.ControlValue})
            s->clear();
        return;
    }
    const TActionKeyKind kind = programKinds[index];
    if (kind == TActionKeyKind::Shell) {
        WriteShellAction(key,
                         {key.ActionName,
                          unicodeToAnsi(m_shellVerbEdit->text()),
                          unicodeToAnsi(m_parametersEdit->text()),
                          unicodeToAnsi(m_workingFolderEdit->text()),
                          5});
        return;
    }
    // Working folder and wait are not set here. The wait is added below for the kinds that use it.
    TProgramActionFields fields;
    fields.Kind = kind;
    fields.Program = key.ActionName;
    fields.Parameters = unicodeToAnsi(m_parametersEdit->text());
    fields.Desktop = unicodeToAnsi(m_desktopEdit->text());
    // The wait text is assigned after this call, so it is what the key keeps in AltRValue,
    // whatever the call stored there.
    WriteProgramAction(key, fields);
    // The wait is written as the user typed it: the keyboard reads anything but an integer as 0.
    if (ActionKeyWaitsLimited(kind))
        key.AltRValue = unicodeToAnsi(m_waitTimeEdit->text());
}

// Loads an internal action key. The list item is found by the caption m_actionInfo gives for
// ActionName. An unknown name gives an empty caption and no selection, as does a caption findText
// cannot match. The external edit is emptied. Then only the sheet of the key's own action is
// filled.
void TSelectKeyTypeForm::LoadInternalActionKey(const TLetterModel& key)
{
    m_internalRadio->setChecked(true);
    const QString caption = m_actionInfo.CaptionOf(key.ActionName);
    m_internalActions->setCurrentIndex(caption.isEmpty() ? -1 : m_internalActions->findText(caption));
    m_externalEdit->clear();

    if (key.ActionName == InternalAction::ChangeToSmallMode) {
        const TSmallModeFields fields = ReadSmallModeAction(key);
        // Only "smallest", in any case, checks the box. "small" or any other value leaves it
        // unchecked.
        m_smallestCheck->setChecked(lowerText(key.LetterValue) == QLatin1String("smallest"));
        const std::int32_t values[4] = {fields.Left, fields.Top, fields.Width, fields.Height};
        for (int i = 0; i < 4; ++i)
            m_boundsSpins[static_cast<std::size_t>(i)]->setValue(fields.HasBounds ? values[i] : 0);
        m_smallCaptionEdit->setText(fields.HasBounds ? ansiToUnicode(key.AltLValue) : QString());
        m_changeSizesCheck->setChecked(fields.HasBounds);
        // The caption box is checked only when bounds exist and AltLValue is non-empty.
        m_useCaptionCheck->setChecked(fields.HasBounds && !key.AltLValue.empty());
    } else if (key.ActionName == InternalAction::ChangeLayout) {
        const TChangeLayoutFields fields = ReadChangeLayoutAction(key);
        switch (fields.What) {
        case TChangeLayoutFields::Style:
            m_internalLayoutRadio->setChecked(true);
            // StyleNumber counts from 1: style 3 selects row 2. StyleNumber 0 gives row -1. A
            // number past the list's end also gives -1, and no row is current.
            m_internalLayouts->setCurrentRow(
                fields.StyleNumber - 1 < m_internalLayouts->count() ? fields.StyleNumber - 1 : -1);
            // Clearing the selection too makes WriteInternalActionKey, which needs a selected
            // current item, write style number 0.
            if (m_internalLayouts->currentRow() < 0)
                m_internalLayouts->clearSelection();
            break;
        case TChangeLayoutFields::File:
            m_fileLayoutRadio->setChecked(true);
            m_fileLayoutEdit->setText(ansiToUnicode(key.LetterValue));
            break;
        case TChangeLayoutFields::Builtin:
            // The layout text stays in the key; the edit only names a file to read it anew from.
            m_builtinLayoutRadio->setChecked(true);
            m_builtinLayoutEdit->clear();
            break;
        case TChangeLayoutFields::Self:
            m_selfLayoutRadio->setChecked(true);
            break;
        // Nothing leaves the layout radios as the previous key left them.
        case TChangeLayoutFields::Nothing:
            break;
        }
    } else if (key.ActionName == InternalAction::SwapMouseButtons) {
        m_swapCheck->setChecked(ReadSwapMouseButtonsAction(key));
        // The toggle box reflects whether the key's type is ltToggleAction, not a value field.
        m_swapToggleCheck->setChecked(key.LetterType == ltToggleAction);
    }
    SetCurrentPage(ActionPage);
}

// Writes the page back as an internal action key. It returns false only when the built-in layout
// file cannot be read or would make the layout too large. In that case the key is untouched.
// Otherwise it sets the type and returns true. With no action selected, the name and values stay
// as they were.
bool TSelectKeyTypeForm::WriteInternalActionKey(TLetterModel& key)
{
    const int index = m_internalActions->currentIndex();
    const AnsiString name = index >= 0 ? m_actionInfo.NameAt(index) : AnsiString();

    // The file is read before anything is written: a file that cannot be read leaves the key as it was.
    AnsiString builtinText;
    // Reading from a file applies only to the layout action with the built-in radio checked and a
    // file named.
    const bool layoutFromBuiltinFile = name == InternalAction::ChangeLayout && m_builtinLayoutRadio->isChecked()
                                       && !m_builtinLayoutEdit->text().isEmpty();
    if (layoutFromBuiltinFile && QFileInfo::exists(m_builtinLayoutEdit->text())) {
        const auto refuse = [this](const QString& reason) {
            QMessageBox::warning(this,
                                 windowTitle(),
                                 QStringLiteral("Die Layout-Datei \"%1\" kann nicht gelesen werden: %2\n"
                                                "Die Taste bleibt unverändert.")
                                     .arg(m_builtinLayoutEdit->text(), reason));
            return false;
        };
        QByteArray bytes;
        QString reason;
        // The read is capped at TClassSaveStream::MaxFileSize. On failure the reader's reason goes
        // into the warning.
        if (!NamedFile::readAll(m_builtinLayoutEdit->text(), TClassSaveStream::MaxFileSize, bytes, &reason))
            return refuse(reason);
        // Lines as the file has them, each ended by CR LF, whatever the file used.
        const QList<QByteArray> lines = bytes.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (i == lines.size() - 1 && line.isEmpty())
                break;
            if (line.endsWith('\r'))
                line.chop(1);
            builtinText += line.toStdString() + "\r\n";
        }
        // A layout that its file could no longer hold is refused now, not when it is saved.
        std::int64_t size = 0;
        // The new text is swapped into LetterValue only for the measurement, so the check counts
        // it as part of the whole layout. The old value is restored at once. A key without Lines
        // is not measured.
        if (key.Lines) {
            const AnsiString before = std::exchange(key.LetterValue, builtinText);
            const bool fits = LayoutFitsInAFile(*key.Lines, &size);
            key.LetterValue = before;
            if (!fits)
                return refuse(
                    QStringLiteral("damit wäre das Layout %1 groß; eine Layoutdatei darf höchstens %2 haben.")
                        .arg(NamedFile::megabytes(size), NamedFile::megabytes(TClassSaveStream::MaxFileSize)));
        }
    }

    // The type is set before the index check, so even "no action selected" makes the key an
    // internal action.
    key.LetterType = ltInternalAction;
    if (index < 0)
        return true;
    key.ActionName = name;
    if (name == InternalAction::ChangeToSmallMode) {
        const bool smallest = m_smallestCheck->isChecked();
        key.LetterValue = smallest ? "smallest" : "small";
        // A caption is kept only for "smallest" with its caption box checked. Otherwise AltLValue
        // is emptied.
        key.AltLValue =
            smallest && m_useCaptionCheck->isChecked() ? unicodeToAnsi(m_smallCaptionEdit->text()) : AnsiString();
        // The bounds are joined by semicolons, e.g. 10;20;300;200. ShiftValue is cleared first so
        // old bounds are not appended to.
        if (m_changeSizesCheck->isChecked()) {
            key.ShiftValue.clear();
            for (std::size_t i = 0; i < 4; ++i)
                key.ShiftValue += (i ? ";" : "") + std::to_string(m_boundsSpins[i]->value());
        } else {
            key.ShiftValue.clear();
        }
    } else if (name == InternalAction::ChangeLayout) {
        TChangeLayoutFields fields;
        if (m_internalLayoutRadio->isChecked()) {
            fields.What = TChangeLayoutFields::Style;
            const QListWidgetItem* item = m_internalLayouts->currentItem();
            // Row plus 1, or 0 when no current item is selected. This mirrors the loading in
            // LoadInternalActionKey.
            fields.StyleNumber = item && item->isSelected() ? m_internalLayouts->row(item) + 1 : 0;
        } else if (m_fileLayoutRadio->isChecked()) {
            fields.What = TChangeLayoutFields::File;
            fields.Text = unicodeToAnsi(m_fileLayoutEdit->text());
        } else if (m_builtinLayoutRadio->isChecked()) {
            fields.What = TChangeLayoutFields::Builtin;
            // Without a file read, the text already in the key is written back unchanged.
            fields.Text = layoutFromBuiltinFile ? builtinText : key.LetterValue;
        } else if (m_selfLayoutRadio->isChecked()) {
            fields.What = TChangeLayoutFields::Self;
        }
        // When no layout radio is checked, the key's layout fields stay as they were.
        if (fields.What != TChangeLayoutFields::Nothing)
            WriteChangeLayoutAction(key, fields);
    } else if (name == InternalAction::SwapMouseButtons) {
        WriteSwapMouseButtonsAction(key, m_swapCheck->isChecked(), m_swapToggleCheck->isChecked());
    }
    return true;
}

} // namespace vexedit
