// TSelectKeyTypeForm: the frame of the dialog, its flow and the page of simple key kinds. The page of
// action keys is in TSelectKeyTypeFormActions.cpp.
#include "editor/dialogs/TSelectKeyTypeForm.h"

#include "common/WheelNeedsFocus.h"
#include "editor/dialogs/DialogText.h"
#include "editor/dialogs/TKeyCodeEdit.h"
#include "layout/BuiltinPictures.h"
#include "layout/TImageList.h"
#include "layout/TKwSpeedButton.h"
#include "layout/TLetterModel.h"
#include "persistence/Windows1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

namespace vexedit {

namespace {

// The sheets of the simple kinds' properties.
enum PropsSheet
{
    // Each value is the tab index of its sheet in m_propsPages, because createSimplePage adds the
    // sheets in this order (letter 0, special 1, text 2, key code 3, key codes 4).
    // UpdateKeyPropertySheets passes these values straight to setTabVisible, so the enum and the
    // addTab order must stay in step.
    LetterSheet,
    SpecialSheet,
    TextSheet,
    KeyCodeSheet,
    KeyCodesSheet,
    // Used for kinds without properties (Zwischenraum): no sheet is shown for them.
    NoSheet = -1,
};

// One row for each SimpleKind, indexed by the enum value, so the rows of simpleKinds must follow
// the enum's order.
struct SimpleKindInfo
{
    const char* caption;
    const char* objectName;
    TLetterType type;
    PropsSheet sheet;
    // Special keys: the standard caption and the picture of each size (-1: none).
    const char* standardCaption;
    // Indices into the built-in 16- and 32-pixel picture lists, used when "Standardbild" is
    // checked; -1 means the key gets no picture at that size.
    int picture16;
    int picture32;
};

// clang-format off
const SimpleKindInfo simpleKinds[TSelectKeyTypeForm::SimpleKindCount] = {
    {"Buchstabe",           "letterKindButton",    ltSimpleKey,          LetterSheet,   nullptr,     -1, -1},
    {"mehrere Buchstaben",  "textKindButton",      ltMultipleSimpleKeys, TextSheet,     nullptr,     -1, -1},
    {"Umschalt",            "shiftKindButton",     ltShift,              SpecialSheet,  "Umschalt",  27, 39},
    {"Alt Links",           "altLKindButton",      ltAltL,               SpecialSheet,  "Alt L",     -1, -1},
    {"Alt Gr",              "altGrKindButton",     ltAltR,               SpecialSheet,  "Alt Gr",    -1, -1},
    {"Steuerung",           "controlKindButton",   ltControl,            SpecialSheet,  "Strg",      -1, -1},
    {"Tabulator",           "tabKindButton",       ltTab,                SpecialSheet,  "TAB",       26, 43},
    {"Enter",               "enterKindButton",     ltEnter,              SpecialSheet,  "Eingabe",   -1, 44},
    {"Leertaste",           "spaceKindButton",     ltSpace,              SpecialSheet,  "Leer",      -1, -1},
    {"Zurück",              "backSpaceKindButton", ltBackSpace,          SpecialSheet,  "Korrektur", 19, 31},
    {"Escape",              "escapeKindButton",    ltESC,                SpecialSheet,  "ESC",       -1, -1},
    {"Zwischenraum",        "noneKindButton",      ltNone,               NoSheet,       nullptr,     -1, -1},
    {"virtueller KeyCode",  "keyCodeKindButton",   ltKeyCodeOnly,        KeyCodeSheet,  nullptr,     -1, -1},
    {"virtuelle KeyCodes",  "keyCodesKindButton",  ltMultipleKeyCodes,   KeyCodesSheet, nullptr,     -1, -1},
};
// clang-format on

QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Button icons for the kind grid. Shift, backspace and tab use their 16-pixel picture from the
// table; Enter has none at 16, so its 32-pixel picture 44 is scaled down to 16 x 16. Every other
// kind gets a null image and its button gets no glyph.
QImage kindGlyph(TSelectKeyTypeForm::SimpleKind kind)
{
    switch (kind) {
    case TSelectKeyTypeForm::skShift:
        return BuiltinImageList16().Image(27);
    case TSelectKeyTypeForm::skBackSpace:
        return BuiltinImageList16().Image(19);
    case TSelectKeyTypeForm::skTab:
        return BuiltinImageList16().Image(26);
    case TSelectKeyTypeForm::skEnter:
        return BuiltinImageList32().Image(44).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    default:
        return {};
    }
}

} // namespace

TSelectKeyTypeForm::TSelectKeyTypeForm(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tastentyp wählen"));
    resize(634, 448);

    m_mainPages = new QTabWidget(this);
    m_mainPages->setObjectName(QStringLiteral("mainTabWidget"));
    m_mainPages->setDocumentMode(true);
    // Tabs are added in Page order, so SimplePage is index 0 and ActionPage is index 1.
    m_mainPages->addTab(createSimplePage(), QStringLiteral("Einfache Tasten"));
    m_mainPages->addTab(createActionPage(), QStringLiteral("Aktionstasten"));
    // Switching pages refreshes that page's property sheets, so they match the controls that are
    // currently chosen.
    connect(m_mainPages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == SimplePage)
            UpdateKeyPropertySheets();
        else
            UpdateActionPropertySheets();
    });

    auto* apply = new TKwSpeedButton(this);
    apply->setObjectName(QStringLiteral("applyButton"));
    apply->setCaption(QStringLiteral("Übernehmen"));
    apply->setFlat(true);
    apply->setFixedSize(120, 32);
    connect(apply, &TKwSpeedButton::clicked, this, &TSelectKeyTypeForm::applyClicked);
    auto* cancel = new TKwSpeedButton(this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setCaption(QStringLiteral("Abbruch"));
    cancel->setFlat(true);
    cancel->setFixedSize(120, 32);
    connect(cancel, &TKwSpeedButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(apply);
    bottom->addStretch();
    bottom->addWidget(cancel);

    auto* main = new QVBoxLayout(this);
    main->addWidget(m_mainPages, 1);
    main->addLayout(bottom);
    // This call comes last, after both pages are built, so every control created above already
    // exists when it runs.
    WheelNeedsFocus::guardControlsOf(this);
}

TSelectKeyTypeForm::~TSelectKeyTypeForm() = default;

QWidget* TSelectKeyTypeForm::createSimplePage()
{
    auto* page = new QWidget;
    auto* kinds = new QGroupBox(QStringLiteral("Bitte wählen Sie einen einfachen Tastentyp"), page);
    auto* grid = new QGridLayout(kinds);
    // Fourteen buttons in four columns; kind k goes to row k / 4 and column k % 4, so skKeyCodes
    // (13) lands in row 3, column 1.
    for (int k = 0; k < SimpleKindCount; ++k) {
        auto* button = new TKwSpeedButton(kinds);
        button->setObjectName(QString::fromLatin1(simpleKinds[k].objectName));
        button->setCaption(QString::fromUtf8(simpleKinds[k].caption));
        button->setGroupIndex(1);
        button->setAllowAllUp(true);
        button->setFixedHeight(28);
        button->setMinimumWidth(140);
        const QImage glyph = kindGlyph(static_cast<SimpleKind>(k));
        if (!glyph.isNull())
            button->setGlyph(glyph);
        connect(button, &TKwSpeedButton::clicked, this, &TSelectKeyTypeForm::kindButtonClicked);
        grid->addWidget(button, k / 4, k % 4);
        // m_kindButtons is indexed by SimpleKind; KindButton, SelectedSimpleKind and
        // ClearKeyTypeButtons rely on this.
        m_kindButtons[static_cast<std::size_t>(k)] = button;
    }

    auto* properties = new QGroupBox(QStringLiteral("Eigenschaften des gewählten Tastentyps"), page);
    m_propsPages = new QTabWidget(properties);
    m_propsPages->setObjectName(QStringLiteral("propsTabWidget"));
    m_propsPages->setDocumentMode(true);

    // The sheets below must be added in PropsSheet order.
    auto* letterSheet = new QWidget;
    m_letterEdit = new QLineEdit(letterSheet);
    m_letterEdit->setObjectName(QStringLiteral("letterLineEdit"));
    auto* letterLayout = new QVBoxLayout(letterSheet);
    letterLayout->addWidget(
        wrappedLabel(QStringLiteral("Bitte geben Sie den gewünschten Buchstaben im unteren Feld an."), letterSheet));
    letterLayout->addWidget(new QLabel(QStringLiteral("Buchstabe:"), letterSheet));
    letterLayout->addWidget(m_letterEdit);
    letterLayout->addStretch();
    m_propsPages->addTab(letterSheet, QStringLiteral("einfacher Buchstabe"));

    auto* specialSheet = new QWidget;
    m_standardPictureCheck = new QCheckBox(QStringLiteral("Standardbild für diese Taste anzeigen"), specialSheet);
    m_standardPictureCheck->setObjectName(QStringLiteral("standardPictureCheckBox"));
    m_standardCaptionCheck =
        new QCheckBox(QStringLiteral("Standardbeschriftung für diese Taste anzeigen"), specialSheet);
    m_standardCaptionCheck->setObjectName(QStringLiteral("standardCaptionCheckBox"));
    auto* specialLayout = new QVBoxLayout(specialSheet);
    specialLayout->addWidget(m_standardPictureCheck);
    specialLayout->addWidget(m_standardCaptionCheck);
    specialLayout->addStretch();
    m_propsPages->addTab(specialSheet, QStringLiteral("Spezialtaste"));

    auto* textSheet = new QWidget;
    m_textEdit = new QLineEdit(textSheet);
    m_textEdit->setObjectName(QStringLiteral("textLineEdit"));
    auto* textLayout = new QVBoxLayout(textSheet);
    textLayout->addWidget(
        wrappedLabel(QStringLiteral("Bitte geben Sie den gewünschten Text im unteren Feld an."), textSheet));
    textLayout->addWidget(new QLabel(QStringLiteral("Text:"), textSheet));
    textLayout->addWidget(m_textEdit);
    textLayout->addStretch();
    m_propsPages->addTab(textSheet, QStringLiteral("mehrere Buchstaben"));

    // Builds a key code sheet with a hint, a label, the edit and a "löschen" button. The button
    // has no focus policy, so clicking it does not take focus away from the edit that records key
    // presses.
    auto keyCodeSheet = [this](const QString& hint,
                               const QString& label,
                               TKeyCodeEdit::Mode mode,
                               const QString& name) -> std::pair<QWidget*, TKeyCodeEdit*> {
        auto* sheet = new QWidget;
        auto* edit = new TKeyCodeEdit(mode, sheet);
        edit->setObjectName(name + QStringLiteral("LineEdit"));
        auto* clear = new QPushButton(QStringLiteral("löschen"), sheet);
        clear->setObjectName(name + QStringLiteral("ClearButton"));
        clear->setFocusPolicy(Qt::NoFocus);
        connect(clear, &QPushButton::clicked, edit, &QLineEdit::clear);
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(clear);
        auto* layout = new QVBoxLayout(sheet);
        layout->addWidget(wrappedLabel(hint, sheet));
        layout->addWidget(new QLabel(label, sheet));
        layout->addLayout(row);
        layout->addStretch();
        return {sheet, edit};
    };
    // The single-code sheet uses ReplaceDecimal because writeSimpleKind reads that field as a
    // decimal number; the multi-code sheet appends hex codes instead.
    auto [keyCodeWidget, keyCodeEdit] =
        keyCodeSheet(QStringLiteral("Bitte geben Sie den gewünschten KeyCode im unteren Feld durch Drücken der "
                                    "entsprechenden Taste an."),
                     QStringLiteral("KeyCode:"),
                     TKeyCodeEdit::Mode::ReplaceDecimal,
                     QStringLiteral("keyCode"));
    m_keyCodeEdit = keyCodeEdit;
    m_propsPages->addTab(keyCodeWidget, QStringLiteral("virtueller KeyCode"));
    auto [keyCodesWidget, keyCodesEdit] =
        keyCodeSheet(QStringLiteral("Bitte geben Sie die gewünschten KeyCodes im unteren Feld durch Drücken der "
                                    "entsprechenden Tasten an."),
                     QStringLiteral("KeyCodes:"),
                     TKeyCodeEdit::Mode::AppendHex,
                     QStringLiteral("keyCodes"));
    m_keyCodesEdit = keyCodesEdit;
    m_propsPages->addTab(keyCodesWidget, QStringLiteral("mehrere virtuelle KeyCodes"));

    auto* propsLayout = new QVBoxLayout(properties);
    propsLayout->addWidget(m_propsPages);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(kinds);
    layout->addWidget(properties, 1);
    return page;
}

bool TSelectKeyTypeForm::Execute(TLetterModel* key)
{
    // Cancelling or closing the window returns false and never touches the key; ApplyToLetter runs
    // only after "Übernehmen".
    Prepare(key);
    exec();
    if (!m_applied)
        return false;
    return ApplyToLetter(key) && key;
}

void TSelectKeyTypeForm::Prepare(const TLetterModel* key)
{
    m_applied = false;
    ClearKeyTypeButtons();
    // Only the single key code field is cleared; the letter, text and key codes fields keep their
    // last text unless LoadFromLetter overwrites it.
    m_keyCodeEdit->clear();
    // The internal action list is rebuilt on every opening and left with no current entry; only
    // loading an internal action key chooses one.
    m_internalActions->clear();
    for (int i = 0; i < m_actionInfo.Count(); ++i)
        m_internalActions->addItem(m_actionInfo.CaptionAt(i));
    m_internalActions->setCurrentIndex(-1);
    FillInternalLayouts();
    // A nil key opens on the simple page with no kind chosen, because ClearKeyTypeButtons has just
    // released every kind button.
    if (key)
        LoadFromLetter(key);
    else
        SetCurrentPage(SimplePage);
}

void TSelectKeyTypeForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The page can already be current without currentChanged firing, so the sheets are refreshed
    // whenever the dialog is shown.
    if (CurrentPage() == SimplePage)
        UpdateKeyPropertySheets();
    else
        UpdateActionPropertySheets();
}

int TSelectKeyTypeForm::CurrentPage() const
{
    return m_mainPages->currentIndex();
}

void TSelectKeyTypeForm::SetCurrentPage(int page)
{
    m_mainPages->setCurrentIndex(page);
    // The page may already be the current one: its sheets follow the controls all the same.
    if (page == SimplePage)
        UpdateKeyPropertySheets();
    else
        UpdateActionPropertySheets();
}

TKwSpeedButton* TSelectKeyTypeForm::KindButton(SimpleKind kind) const
{
    // NoSimpleKind and any value outside the range give nullptr.
    return kind >= 0 && kind < SimpleKindCount ? m_kindButtons[static_cast<std::size_t>(kind)] : nullptr;
}

TSelectKeyTypeForm::SimpleKind TSelectKeyTypeForm::SelectedSimpleKind() const
{
    // Buttons are scanned in enum order, and the first one found down wins.
    for (int k = 0; k < SimpleKindCount; ++k) {
        if (m_kindButtons[static_cast<std::size_t>(k)]->isDown())
            return static_cast<SimpleKind>(k);
    }
    return NoSimpleKind;
}

void TSelectKeyTypeForm::ClearKeyTypeButtons()
{
    for (TKwSpeedButton* button : m_kindButtons)
        button->setDown(false);
}

void TSelectKeyTypeForm::kindButtonClicked()
{
    UpdateKeyPropertySheets();
}

void TSelectKeyTypeForm::UpdateKeyPropertySheets()
{
    // Every sheet is hidden first. No kind chosen, or Zwischenraum, leaves the property area
    // empty; otherwise exactly one sheet is shown and made current.
    for (int sheet = 0; sheet < m_propsPages->count(); ++sheet)
        m_propsPages->setTabVisible(sheet, false);
    const SimpleKind kind = SelectedSimpleKind();
    if (kind == NoSimpleKind)
        return;
    const PropsSheet sheet = simpleKinds[kind].sheet;
    if (sheet == NoSheet)
        return;
    m_propsPages->setTabVisible(sheet, true);
    m_propsPages->setCurrentIndex(sheet);
}

bool TSelectKeyTypeForm::IsUniformSimpleKey(const TLetterModel& key)
{
    // True only when every caption and value equals LetterValue and the Shift pair equals its
    // UpperCaseAZ form. A key with "a" everywhere and "A" on Shift passes; one with an extra "@"
    // on Alt Gr fails, so it loads with an empty letter field.
    const AnsiString& v = key.LetterValue;
    const AnsiString upper = UpperCaseAZ(v);
    return key.Caption == v && key.ShiftValue == upper && key.ShiftCaption == upper && key.AltLValue == v
           && key.AltLCaption == v && key.AltRValue == v && key.AltRCaption == v && key.ControlValue == v
           && key.ControlCaption == v;
}

QString TSelectKeyTypeForm::KeyCodeToHex(std::uint8_t code)
{
    return TKeyCodeEdit::KeyCodeToHex(code);
}

void TSelectKeyTypeForm::LoadFromLetter(const TLetterModel* key)
{
    if (!key)
        return;
    // SetCurrentPage refreshes the sheets even when the simple page is already current.
    auto showKind = [this](SimpleKind kind) {
        ClearKeyTypeButtons();
        if (kind != NoSimpleKind)
            KindButton(kind)->setDown(true);
        SetCurrentPage(SimplePage);
    };
    switch (key->LetterType) {
    case ltNone:
        showKind(skNone);
        break;
    case ltSimpleKey:
        // A key that fails IsUniformSimpleKey loads with an empty letter field.
        m_letterEdit->setText(IsUniformSimpleKey(*key) ? ansiToUnicode(key->LetterValue) : QString());
        showKind(skLetter);
        break;
    case ltMultipleSimpleKeys:
        m_textEdit->setText(ansiToUnicode(key->LetterValue));
        showKind(skText);
        break;
    case ltShift:
    case ltAltL:
    case ltAltR:
    case ltControl:
    case ltTab:
    case ltEnter:
    case ltSpace:
    case ltBackSpace:
    case ltESC:
        // Each special LetterType appears in exactly one row of simpleKinds, so exactly one button
        // is pressed.
        for (int k = 0; k < SimpleKindCount; ++k) {
            if (simpleKinds[k].type == key->LetterType)
                showKind(static_cast<SimpleKind>(k));
        }
        break;
    case ltKeyCodeOnly:
        // The key code is written in decimal, matching how writeSimpleKind reads it back with
        // toInt.
        m_keyCodeEdit->setText(QString::number(key->VirtualKeyCode()));
        showKind(skKeyCode);
        break;
    case ltMultipleKeyCodes:
        m_keyCodesEdit->setText(ansiToUnicode(key->LetterValue));
        showKind(skKeyCodes);
        break;
    // Action kinds are loaded onto the action page instead of the simple page.
    case ltAction:
        LoadActionKey(*key);
        break;
    case ltInternalAction:
    case ltToggleAction:
        LoadInternalActionKey(*key);
        break;
    // These keys open with no kind chosen, so writeSimpleKind returns early on "Übernehmen" and
    // the key is left as it was.
    case ltUniCodeKey:
    case ltMultipleUniCodeKeys:
    case ltToggle:
        showKind(NoSimpleKind);
        break;
    }
}

void TSelectKeyTypeForm::writeSimpleKind(TLetterModel& key)
{
    const SimpleKind kind = SelectedSimpleKind();
    // With no kind chosen, nothing is written, not even LetterType.
    if (kind == NoSimpleKind)
        return;
    const SimpleKindInfo& info = simpleKinds[kind];
    // LetterType is set before the fields are checked. An empty letter field still turns, say, a
    // Shift key into ltSimpleKey but keeps its old captions and values.
    key.LetterType = info.type;
    switch (kind) {
    case skLetter: {
        const QString text = m_letterEdit->text();
        if (text.isEmpty())
            break;
        // A surrogate pair is converted whole so the conversion sees a complete character; only
        // the first byte of the result is kept.
        const AnsiString c = unicodeToAnsi(text.left(text.at(0).isHighSurrogate() ? 2 : 1)).substr(0, 1);
        const AnsiString upper = UpperCaseAZ(c);
        // Typing "a" sets caption, value, Alt L, Alt Gr and Control to "a", and the Shift pair to
        // "A".
        key.Caption = key.LetterValue = key.AltLCaption = key.AltLValue = c;
        key.AltRCaption = key.AltRValue = key.ControlCaption = key.ControlValue = c;
        key.ShiftCaption = key.ShiftValue = upper;
        break;
    }
    case skText: {
        // Only the caption, value and Shift pair are written; the Alt and Control strings keep
        // their old text.
        const AnsiString text = unicodeToAnsi(m_textEdit->text());
        if (text.empty())
            break;
        key.Caption = key.LetterValue = text;
        key.ShiftCaption = key.ShiftValue = UpperCaseAZ(text);
        break;
    }
    case skNone:
        // Zwischenraum empties all ten strings and drops the built-in picture.
        for (AnsiString* s : {&key.Caption,
                              &key.LetterValue,
                              &key.ShiftCaption,
                              &key.ShiftValue,
                              &key.ControlCaption,
                              &key.ControlValue,
                              &key.AltLCaption,
                              &key.AltLValue,
                              &key.AltRCaption,
                              &key.AltRValue})
            s->clear();
        key.SetInternalGlyphIndex(-1);
        break;
    case skKeyCode: {
        bool ok = false;
        // A non-numeric or empty field leaves the key code unchanged. The cast keeps the low 8
        // bits, so 300 would be written as 44.
        const int code = m_keyCodeEdit->text().toInt(&ok);
        if (ok)
            key.SetVirtualKeyCode(static_cast<std::uint8_t>(code));
        break;
    }
    case skKeyCodes:
        // An empty field keeps the key's previous key code string.
        if (!m_keyCodesEdit->text().isEmpty())
            key.LetterValue = unicodeToAnsi(m_keyCodesEdit->text());
        break;
    default: // the special keys
        // The special keys clear LetterValue; the caption changes only when "Standardbeschriftung"
        // is checked.
        key.LetterValue.clear();
        if (m_standardCaptionCheck->isChecked())
            key.Caption = info.standardCaption;
        if (m_standardPictureCheck->isChecked())
            key.SetInternalGlyphIndex(key.InternalGlyphSize == TKwLPIT_32 ? info.picture32 : info.picture16);
        break;
    }
}

bool TSelectKeyTypeForm::ApplyToLetter(TLetterModel* key)
{
    if (!key)
        return false;
    // The simple page and external actions always report success. Only an internal action can
    // fail; with neither radio checked, nothing is written and true is returned.
    if (CurrentPage() == SimplePage) {
        writeSimpleKind(*key);
        return true;
    }
    if (m_externalRadio->isChecked()) {
        WriteActionKey(*key);
        return true;
    }
    if (m_internalRadio->isChecked())
        return WriteInternalActionKey(*key);
    return true;
}

void TSelectKeyTypeForm::applyClicked()
{
    // If a field does not fit, the dialog stays open and m_applied stays false.
    if (!textFieldsFitLayout())
        return;
    m_applied = true;
    accept();
}

bool TSelectKeyTypeForm::textFieldsFitLayout()
{
    if (CurrentPage() == SimplePage) {
        switch (SelectedSimpleKind()) {
        case skLetter:
            // Only the first character of the letter field is checked, because only that character
            // is written.
            return AcceptAnsiField(this, QStringLiteral("Buchstabe:"), m_letterEdit->text().left(1));
        case skText:
            return AcceptAnsiField(this, QStringLiteral("Text:"), m_textEdit->text());
        default:
            return true;
        }
    }
    // Only the fields the chosen action writes: text left in another sheet does not stand in the way.
    std::vector<std::pair<QString, const QLineEdit*>> fields;
    if (m_externalRadio->isChecked()) {
        fields = {
            {QStringLiteral("externe Aktion (Programmausführung o.ä.)"), m_externalEdit},
            {QStringLiteral("Programmparameter:"), m_parametersEdit},
            {QStringLiteral("Programmdesktop:"), m_desktopEdit},
            {QStringLiteral("Ausführungszeit in ms:"), m_waitTimeEdit},
            {QStringLiteral("Arbeitsverzeichnis:"), m_workingFolderEdit},
            {QStringLiteral("ShellExecute-Kommando:"), m_shellVerbEdit},
        };
    } else if (m_internalRadio->isChecked() && m_internalActions->currentIndex() >= 0) {
        // currentIndex was checked to be non-negative just above, so the name lookup uses a valid
        // entry.
        const AnsiString name = m_actionInfo.NameAt(m_internalActions->currentIndex());
        // The small-mode caption is always checked; the layout file path only when the file layout
        // radio is chosen.
        if (name == InternalAction::ChangeToSmallMode)
            fields = {{QStringLiteral("Beschriftung:"), m_smallCaptionEdit}};
        else if (name == InternalAction::ChangeLayout && m_fileLayoutRadio->isChecked())
            fields = {{QStringLiteral("externes Layout benutzen (Datei)"), m_fileLayoutEdit}};
    }
    for (const auto& [label, edit] : fields) {
        if (!AcceptAnsiField(this, label, edit->text()))
            return false;
    }
    return true;
}

bool TSelectKeyTypeForm::eventFilter(QObject* watched, QEvent* event)
{
    // A click into the list of internal actions chooses the internal kind of action.
    if (watched == m_internalActions && event->type() == QEvent::MouseButtonPress) {
        m_internalRadio->setChecked(true);
        UpdateActionPropertySheets();
    }
    // The press is passed on unchanged, so the combo box still opens its list.
    return QDialog::eventFilter(watched, event);
}

} // namespace vexedit
