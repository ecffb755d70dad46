/*
 * Edits a key's Unicode content on two stacked pages: a hexadecimal id for ltMultipleSimpleKeys
 * keys, and ten texts for ltUniCodeKey keys. m_strings holds the ten texts as caption/value pairs
 * for the rows Standard, Shift, Ctrl, Alt and AltGr, in the order of the key's fields. Clicking a
 * label lays two line edits over its row. eventFilter commits the row on Enter and drops it on
 * Escape. On "Übernehmen", Execute commits the open row, and ApplyToLetter stores every text in
 * notation form and has the panel rebuild its buttons.
 */
#include "editor/dialogs/TSelectUniCodeKeyForm.h"

#include "layout/DrawnText.h"
#include "layout/TKwSpeedButton.h"
#include "layout/TLetterModel.h"
#include "layout/TLetterPanel.h"
#include "layout/TUnicodeLabel.h"
#include "persistence/UniCodeTools.h"
#include "persistence/Windows1252.h"
#include "platform/posix/ProcessStarterPosix.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace vexedit {

namespace {

// ShowEncodedCaption colours a label with the first when its text decodes as notation, and the
// second when it does not.
constexpr TColor validColor = 0xF0CAA6;   // clSkyBlue
constexpr TColor invalidColor = 0x0000FF; // clRed

// Programs that show a character table on Linux desktops, the first one installed is started.
const char* const characterMaps[] = {"gucharmap", "gnome-characters", "kcharselect", "charmap"};

// A bold label on a fixed filled background, used for the column and row headings of the button
// page.
QLabel* heading(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0x00, 0xFF, 0xFF));
    label->setPalette(palette);
    return label;
}

} // namespace

// Builds the id page as index 0 and the button page as index 1; LoadFromLetter selects pages by
// these indices. The process starter is a child of the dialog and is freed with it.
TSelectUniCodeKeyForm::TSelectUniCodeKeyForm(QWidget* parent)
    : QDialog(parent)
    , m_processStarter(new ProcessStarterPosix(this))
{
    setWindowTitle(QStringLiteral("Unicode ID wählen"));

    // Laid out, not placed: every text keeps the room it needs in whatever font the desktop uses, and
    // the dialog grows with it.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pagesStackedWidget"));

    auto* idPage = new QWidget(m_pages);
    idPage->setObjectName(QStringLiteral("ID eingeben"));
    m_idEdit = new QLineEdit(idPage);
    m_idEdit->setObjectName(QStringLiteral("uniCodeIdLineEdit"));
    // Twice the width of "10FFFF", the longest id, so a full id fits with room to spare.
    m_idEdit->setMinimumWidth(m_idEdit->fontMetrics().horizontalAdvance(QStringLiteral("10FFFF")) * 2);
    auto* map1 = new QPushButton(QStringLiteral("Zeichentabelle starten"), idPage);
    connect(map1, &QPushButton::clicked, this, &TSelectUniCodeKeyForm::startCharacterMap);
    auto* idLayout = new QVBoxLayout(idPage);
    idLayout->addWidget(new QLabel(QStringLiteral("Bitte tragen Sie hier den Code (hexadezimal) für das "), idPage));
    idLayout->addWidget(new QLabel(QStringLiteral("gewünschte Unicode-Zeichen ein."), idPage));
    idLayout->addWidget(m_idEdit, 0, Qt::AlignLeft);
    idLayout->addStretch();
    idLayout->addWidget(new QLabel(QStringLiteral("Sie können auch die Zeichentabelle (Windows) starten..."), idPage));
    idLayout->addWidget(map1, 0, Qt::AlignLeft);
    m_pages->addWidget(idPage);

    auto* buttonPage = new QWidget(m_pages);
    buttonPage->setObjectName(QStringLiteral("UniCode-Button"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    grid->addWidget(heading(buttonPage, QStringLiteral("Beschriftung:")), 0, 1);
    grid->addWidget(heading(buttonPage, QStringLiteral("Wert:")), 0, 3);
    const QString rowNames[5] = {QStringLiteral("Standard"),
                                 QStringLiteral("Shift"),
                                 QStringLiteral("Ctrl"),
                                 QStringLiteral("Alt"),
                                 QStringLiteral("AltGr")};
    // Room for a few characters of a caption, and the height of a line of text.
    const QFontMetrics metrics(font());
    // Six 'M' widths by a line height plus 2. For example, 9-pixel 'M' and 16-pixel lines give 54
    // by 18.
    const QSize labelSize(metrics.horizontalAdvance(QLatin1Char('M')) * 6, metrics.height() + 2);
    for (int row = 0; row < 5; ++row) {
        grid->addWidget(heading(buttonPage, rowNames[row]), row + 1, 0);
        for (int column = 0; column < 2; ++column) {
            // Labels sit in m_labels in m_strings order. Row 0 column 1 is index 1, LetterValue;
            // row 2 column 0 is index 4, ControlCaption.
            const int index = row * 2 + column;
            auto* label = new TUnicodeLabel(buttonPage);
            label->setObjectName(QStringLiteral("%1%2Label").arg(rowNames[row], column ? u"Value" : u"Caption"));
            label->SetAutoSize(false);
            label->SetShowAccelChar(false);
            label->SetTransparent(false);
            label->setMinimumSize(labelSize);
            label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // The edits lie over the labels of the row being edited, wherever the layout puts them.
            label->installEventFilter(this);
            connect(label, &TUnicodeLabel::clicked, this, [this, index] {
                beginEdit(index);
            });
            grid->addWidget(label, row + 1, column ? 3 : 1);
            m_labels[static_cast<std::size_t>(index)] = label;
        }
        auto* copy = new QPushButton(QStringLiteral("->"), buttonPage);
        copy->setObjectName(QStringLiteral("copy%1Button").arg(rowNames[row]));
        copy->setFocusPolicy(Qt::NoFocus);
        connect(copy, &QPushButton::clicked, this, [this, row] {
            // Row values are one above the grid row, since stored and RowString subtract 1 to find
            // the pair.
            copyRow(static_cast<Row>(row + 1));
        });
        grid->addWidget(copy, row + 1, 2);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto* map2 = new QPushButton(QStringLiteral("Zeichentabelle starten"), buttonPage);
    connect(map2, &QPushButton::clicked, this, &TSelectUniCodeKeyForm::startCharacterMap);
    auto* buttonPageLayout = new QVBoxLayout(buttonPage);
    buttonPageLayout->addLayout(grid);
    buttonPageLayout->addStretch();
    buttonPageLayout->addWidget(map2, 0, Qt::AlignLeft);
    // The edits stay hidden until beginEdit places them over a row.
    m_captionEdit = new QLineEdit(buttonPage);
    m_captionEdit->setObjectName(QStringLiteral("captionLineEdit"));
    m_valueEdit = new QLineEdit(buttonPage);
    m_valueEdit->setObjectName(QStringLiteral("valueLineEdit"));
    for (QLineEdit* edit : {m_captionEdit, m_valueEdit}) {
        edit->hide();
        edit->installEventFilter(this);
    }
    // The right button pastes (on its release). The caption edit offers no menu of its own; the value
    // edit shows its edit menu after the paste, not on the press, which would swallow the release.
    m_captionEdit->setContextMenuPolicy(Qt::PreventContextMenu);
    m_valueEdit->setContextMenuPolicy(Qt::PreventContextMenu);
    m_pages->addWidget(buttonPage);

    // Each button is collected in m_bottomButtons so fitBottomButtons can size it now and after
    // font changes.
    const auto bottomButton = [this](const QString& name, const QString& caption) {
        auto* button = new TKwSpeedButton(this);
        button->setObjectName(name);
        button->setCaption(caption);
        button->setFlat(true);
        m_bottomButtons.push_back(button);
        return button;
    };
    auto* apply = bottomButton(QStringLiteral("applyButton"), QStringLiteral("Übernehmen"));
    connect(apply, &TKwSpeedButton::clicked, this, [this] {
        // The open row is committed first, so text still in the edits is stored before Execute
        // applies m_strings.
        commitRow();
        m_applied = true;
        accept();
    });
    auto* cancel = bottomButton(QStringLiteral("cancelButton"), QStringLiteral("Abbruch"));
    connect(cancel, &TKwSpeedButton::clicked, this, [this] {
        m_applied = false;
        reject();
    });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(apply);
    bottom->addStretch();
    bottom->addWidget(cancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(m_pages, 1);
    main->addLayout(bottom);
    fitBottomButtons();
    UpdateLabels();
}

void TSelectUniCodeKeyForm::fitBottomButtons()
{
    // Speed buttons have no size of their own: room for the caption in the font of the moment.
    for (TKwSpeedButton* button : m_bottomButtons) {
        const QFontMetrics metrics(button->font());
        // Caption advance plus 24, at least 100 wide; height plus 12, at least 28. A 60-pixel
        // caption gives 100; a 90-pixel one gives 114.
        button->setMinimumSize(std::max(100, metrics.horizontalAdvance(button->caption()) + 24),
                               std::max(28, metrics.height() + 12));
    }
}

void TSelectUniCodeKeyForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitBottomButtons();
}

TSelectUniCodeKeyForm::~TSelectUniCodeKeyForm() = default;

// A null key shows the id page and nothing is loaded or written. After the modal run, the key is
// written only if the dialog was applied, and the panel is rebuilt only if ApplyToLetter accepted
// the key. The return value reports the apply button alone, even when the key was not written.
bool TSelectUniCodeKeyForm::Execute(TLetterModel* key, TLetterPanel* panel)
{
    m_applied = false;
    if (key)
        LoadFromLetter(*key);
    else
        m_pages->setCurrentIndex(0);
    exec();
    if (m_applied && key && ApplyToLetter(*key) && panel)
        panel->RebuildLetterButtons();
    return m_applied;
}

void TSelectUniCodeKeyForm::LoadFromLetter(const TLetterModel& key)
{
    // The id is cleared first. Key types other than the two handled leave the page and m_strings
    // as they were.
    m_idEdit->clear();
    if (key.LetterType == ltMultipleSimpleKeys) {
        m_pages->setCurrentIndex(0);
        m_idEdit->setText(UniCodeIdOf(key));
    } else if (key.LetterType == ltUniCodeKey) {
        m_pages->setCurrentIndex(1);
        m_strings = {key.Caption,
                     key.LetterValue,
                     key.ShiftCaption,
                     key.ShiftValue,
                     key.ControlCaption,
                     key.ControlValue,
                     key.AltLCaption,
                     key.AltLValue,
                     key.AltRCaption,
                     key.AltRValue};
        // Drops any row left open by an earlier run before the labels are redrawn.
        cancelRow();
        UpdateLabels();
    }
}

bool TSelectUniCodeKeyForm::ApplyToLetter(TLetterModel& key)
{
    if (key.LetterType != ltUniCodeKey)
        return false;
    // Each text is brought to notation in place, so m_strings and the key match afterwards.
    for (AnsiString& text : m_strings)
        text = ToValidNotation(ansiToUnicode(text));
    key.Caption = m_strings[0];
    key.LetterValue = m_strings[1];
    key.ShiftCaption = m_strings[2];
    key.ShiftValue = m_strings[3];
    key.ControlCaption = m_strings[4];
    key.ControlValue = m_strings[5];
    key.AltLCaption = m_strings[6];
    key.AltLValue = m_strings[7];
    key.AltRCaption = m_strings[8];
    key.AltRValue = m_strings[9];
    cancelRow();
    UpdateLabels();
    return true;
}

// NoRow yields a static empty string. Otherwise the index is (row - 1) * 2, plus 1 for the value,
// so the third row's value is index 5, ControlValue.
const AnsiString& TSelectUniCodeKeyForm::RowString(Row row, bool value) const
{
    static const AnsiString none;
    if (row == NoRow)
        return none;
    return m_strings[static_cast<std::size_t>((row - 1) * 2 + (value ? 1 : 0))];
}

// Unlike RowString there is no NoRow check. Callers pass a real row.
AnsiString& TSelectUniCodeKeyForm::stored(Row row, bool value)
{
    return m_strings[static_cast<std::size_t>((row - 1) * 2 + (value ? 1 : 0))];
}

// Pure-ASCII text that already decodes as notation is kept exactly as typed. Any other text,
// including non-ASCII characters or invalid notation, is encoded whole by
// WideStringToUnicodeNotation. Normalising a stored text twice therefore leaves it as it was.
AnsiString TSelectUniCodeKeyForm::ToValidNotation(const QString& text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        const AnsiString typed = text.toStdString();
        QString decoded;
        if (TryUnicodeNotationToWideString(typed, decoded))
            return typed;
    }
    return WideStringToUnicodeNotation(text);
}

// An id is shown only for a key with no caption whose LetterValue starts with "U+". ActionName is
// read as a decimal number and shown as upper-case hex, padded to four digits. For example, "233"
// gives "00E9". A non-number or a negative number gives an empty id.
QString TSelectUniCodeKeyForm::UniCodeIdOf(const TLetterModel& key)
{
    if (!key.Caption.empty() || key.LetterValue.size() < 2 || key.LetterValue.compare(0, 2, "U+") != 0)
        return {};
    bool ok = false;
    const qlonglong code = QString::fromStdString(key.ActionName).toLongLong(&ok);
    if (!ok || code < 0)
        return {};
    return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

// Measured against the caption edit's maxLength, for both texts of a row.
bool TSelectUniCodeKeyForm::tooLongToEdit(const AnsiString& text) const
{
    return text.size() > static_cast<std::size_t>(m_captionEdit->maxLength());
}

// Over-long texts get a tooltip giving their length; others have any old tooltip cleared.
void TSelectUniCodeKeyForm::ShowEncodedCaption(TUnicodeLabel* label, const AnsiString& text)
{
    label->setToolTip(
        tooLongToEdit(text)
            ? QStringLiteral("Der Text ist %L1 Zeichen lang: zu lang, um hier geändert zu werden.").arg(text.size())
            : QString());
    // A label shows one line: what it is given of a text of megabytes is cut (its colour still tells
    // whether the whole text is valid notation).
    QString decoded;
    if (TryUnicodeNotationToWideString(text, decoded)) {
        label->SetCaption(DrawnText::bounded(decoded));
        label->SetColor(validColor);
    } else {
        // Only the first MaxCaption + 1 bytes are converted before bounding, so a very long
        // invalid text is not converted in full.
        const auto shown = static_cast<std::size_t>(DrawnText::MaxCaption + 1);
        label->SetCaption(DrawnText::bounded(ansiToUnicode(text.size() > shown ? text.substr(0, shown) : text)));
        label->SetColor(invalidColor);
    }
}

// Label i shows m_strings[i].
void TSelectUniCodeKeyForm::UpdateLabels()
{
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        ShowEncodedCaption(m_labels[i], m_strings[i]);
}

// Commits any open row first. If either text of the clicked row is too long for the edits, no edit
// opens and that label's tooltip is shown instead. labelIndex 5 opens row 3 with the value edit
// focused.
void TSelectUniCodeKeyForm::beginEdit(int labelIndex)
{
    commitRow();
    const auto row = static_cast<Row>(labelIndex / 2 + 1);
    // The edits hold at most their maximum length: a row whose text is longer would be stored cut.
    for (const bool value : {false, true}) {
        if (tooLongToEdit(stored(row, value))) {
            // After the click that asked for it: the click's release would take a hint shown now away.
            TUnicodeLabel* clicked = m_labels[static_cast<std::size_t>(labelIndex)];
            // The tooltip is taken from the over-long label, which may be the other one in the
            // row.
            const QString why = m_labels[static_cast<std::size_t>((row - 1) * 2 + (value ? 1 : 0))]->toolTip();
            QTimer::singleShot(0, clicked, [clicked, why] {
                QToolTip::showText(clicked->mapToGlobal(clicked->rect().bottomLeft()), why, clicked);
            });
            return;
        }
    }
    m_editedRow = row;
    // m_editedRow is set first, because placeEdits does nothing while no row is open.
    placeEdits();
    m_captionEdit->setText(ansiToUnicode(stored(row, false)));
    m_valueEdit->setText(ansiToUnicode(stored(row, true)));
    m_captionEdit->show();
    m_valueEdit->show();
    m_captionEdit->raise();
    m_valueEdit->raise();
    (labelIndex % 2 ? m_valueEdit : m_captionEdit)->setFocus();
    UpdateLabels();
}

// Puts the two edits over the open row's caption and value labels. It is called when a row opens
// and from eventFilter when a label moves or resizes.
void TSelectUniCodeKeyForm::placeEdits()
{
    if (m_editedRow == NoRow)
        return;
    // Over the row's two labels, 3 pixels above them, in the height an edit needs.
    const auto index = static_cast<std::size_t>((m_editedRow - 1) * 2);
    for (auto [edit, label] : {std::pair{m_captionEdit, m_labels[index]}, std::pair{m_valueEdit, m_labels[index + 1]}})
        edit->setGeometry(label->x(), label->y() - 3, label->width(), edit->sizeHint().height());
}

// Stores the open row's edits in notation form. With no row open it only hides the edits and
// redraws the labels.
void TSelectUniCodeKeyForm::commitRow()
{
    if (m_editedRow != NoRow) {
        stored(m_editedRow, false) = ToValidNotation(m_captionEdit->text());
        stored(m_editedRow, true) = ToValidNotation(m_valueEdit->text());
    }
    cancelRow();
    UpdateLabels();
}

// Hides and empties both edits and closes the row without storing anything.
void TSelectUniCodeKeyForm::cancelRow()
{
    m_captionEdit->hide();
    m_valueEdit->hide();
    m_captionEdit->clear();
    m_valueEdit->clear();
    m_editedRow = NoRow;
}

// Copies the stored caption into the stored value. If that row is open, the value edit gets the
// caption edit's text; commitRow later stores the edits' contents over m_strings.
void TSelectUniCodeKeyForm::copyRow(Row row)
{
    if (row == m_editedRow)
        m_valueEdit->setText(m_captionEdit->text());
    stored(row, true) = stored(row, false);
    UpdateLabels();
}

// Replaces the edit's whole text with the clipboard text encoded as notation. A clipboard without
// text leaves the edit unchanged.
void TSelectUniCodeKeyForm::pasteInto(QLineEdit* edit)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    edit->setText(QString::fromStdString(WideStringToUnicodeNotation(data->text())));
}

void TSelectUniCodeKeyForm::startCharacterMap()
{
    // Found as the starter finds every program: in PATH's absolute folders, never the current one.
    QString program;
    // The first name resolveProgram finds is started.
    for (const char* name : characterMaps) {
        program = ProcessStarterPosix::resolveProgram(QString::fromLatin1(name), QString());
        if (!program.isEmpty())
            break;
    }
    if (program.isEmpty()) {
        QMessageBox::information(
            this, windowTitle(), QStringLiteral("Die Zeichentabelle ist auf diesem System nicht installiert."));
        return;
    }
    // A start that fails is reported; nothing else changes.
    if (!m_processStarter->start(program, {}, QString()).result.ok())
        QMessageBox::information(
            this, windowTitle(), QStringLiteral("Die Zeichentabelle konnte nicht gestartet werden."));
}

// A move or resize of any label re-places the edits. For the two edits, Enter, Return and Escape
// are swallowed on press and acted on at release. Any other event of the edits passes on to
// QDialog.
bool TSelectUniCodeKeyForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        if (std::find(m_labels.begin(), m_labels.end(), watched) != m_labels.end())
            placeEdits();
    }
    if (watched != m_captionEdit && watched != m_valueEdit)
        return QDialog::eventFilter(watched, event);
    auto* edit = static_cast<QLineEdit*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Enter and Escape belong to the row being edited: the dialog must not take them as its
        // default button or as "close".
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        break;
    }
    // Accepting the override delivers Escape to the edit as a key press rather than as a dialog
    // shortcut.
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            commitRow();
        else if (key == Qt::Key_Escape)
            cancelRow();
        // The labels are redrawn on every key release in an edit, handled key or not.
        UpdateLabels();
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            break;
        // The right button pastes first; only the value edit then shows its standard menu at the
        // pointer.
        pasteInto(edit);
        if (edit == m_valueEdit) {
            QMenu* menu = m_valueEdit->createStandardContextMenu();
            // The menu is created on every paste, and this attribute frees it when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(mouse->globalPosition().toPoint());
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vexedit
