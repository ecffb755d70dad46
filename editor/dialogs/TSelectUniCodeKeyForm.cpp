#include "editor/dialogs/TSelectUniCodeKeyForm.h"

#include "layout/TKwSpeedButton.h"
#include "layout/TLetterModel.h"
#include "layout/TLetterPanel.h"
#include "layout/TUnicodeLabel.h"
#include "persistence/UniCodeTools.h"
#include "persistence/Windows1252.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>

namespace {

constexpr TColor validColor = 0xF0CAA6;   // clSkyBlue
constexpr TColor invalidColor = 0x0000FF; // clRed
constexpr int rowTop[5] = {56, 72, 88, 104, 120};
constexpr int captionLeft = 64;
constexpr int valueLeft = 168;

// Programs that show a character table on Linux desktops, the first one installed is started.
const char* const characterMaps[] = {"gucharmap", "gnome-characters", "kcharselect", "charmap"};

QLabel* heading(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0x00, 0xFF, 0xFF));
    label->setPalette(palette);
    label->move(x, y);
    return label;
}

} // namespace

TSelectUniCodeKeyForm::TSelectUniCodeKeyForm(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Unicode ID wählen"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setFixedSize(321, 211);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pagesStackedWidget"));
    m_pages->setGeometry(0, 0, 321, 169);

    auto* idPage = new QWidget(m_pages);
    idPage->setObjectName(QStringLiteral("ID eingeben"));
    new QLabel(QStringLiteral("Bitte tragen Sie hier den Code (hexadezimal) für das "), idPage);
    (new QLabel(QStringLiteral("gewünschte Unicode-Zeichen ein."), idPage))->move(0, 16);
    (new QLabel(QStringLiteral("Sie können auch die Zeichentabelle (Windows) starten..."), idPage))->move(0, 96);
    m_idEdit = new QLineEdit(idPage);
    m_idEdit->setObjectName(QStringLiteral("uniCodeIdLineEdit"));
    m_idEdit->setGeometry(8, 48, 121, 21);
    auto* map1 = new QPushButton(QStringLiteral("Zeichentabelle starten"), idPage);
    map1->setGeometry(8, 120, 160, 25);
    connect(map1, &QPushButton::clicked, this, &TSelectUniCodeKeyForm::startCharacterMap);
    m_pages->addWidget(idPage);

    auto* buttonPage = new QWidget(m_pages);
    buttonPage->setObjectName(QStringLiteral("UniCode-Button"));
    heading(buttonPage, QStringLiteral("Beschriftung:"), captionLeft, 36);
    heading(buttonPage, QStringLiteral("Wert:"), valueLeft, 36);
    const QString rowNames[5] = {QStringLiteral("Standard"),
                                 QStringLiteral("Shift"),
                                 QStringLiteral("Ctrl"),
                                 QStringLiteral("Alt"),
                                 QStringLiteral("AltGr")};
    for (int row = 0; row < 5; ++row) {
        heading(buttonPage, rowNames[row], 8, rowTop[row]);
        for (int column = 0; column < 2; ++column) {
            const int index = row * 2 + column;
            auto* label = new TUnicodeLabel(buttonPage);
            label->setObjectName(QStringLiteral("%1%2Label").arg(rowNames[row], column ? u"Value" : u"Caption"));
            label->SetAutoSize(false);
            label->SetShowAccelChar(false);
            label->SetTransparent(false);
            label->setGeometry(column ? valueLeft : captionLeft, rowTop[row], 75, 15);
            connect(label, &TUnicodeLabel::clicked, this, [this, index] {
                beginEdit(index);
            });
            m_labels[static_cast<std::size_t>(index)] = label;
        }
        auto* copy = new QPushButton(QStringLiteral("->"), buttonPage);
        copy->setObjectName(QStringLiteral("copy%1Button").arg(rowNames[row]));
        copy->setGeometry(142, rowTop[row], 24, 15);
        copy->setFocusPolicy(Qt::NoFocus);
        connect(copy, &QPushButton::clicked, this, [this, row] {
            copyRow(static_cast<Row>(row + 1));
        });
    }
    auto* map2 = new QPushButton(QStringLiteral("Zeichentabelle starten"), buttonPage);
    map2->setGeometry(8, 142, 160, 22);
    connect(map2, &QPushButton::clicked, this, &TSelectUniCodeKeyForm::startCharacterMap);
    m_captionEdit = new QLineEdit(buttonPage);
    m_captionEdit->setObjectName(QStringLiteral("captionLineEdit"));
    m_valueEdit = new QLineEdit(buttonPage);
    m_valueEdit->setObjectName(QStringLiteral("valueLineEdit"));
    for (QLineEdit* edit : {m_captionEdit, m_valueEdit}) {
        edit->setFixedWidth(75);
        edit->hide();
        edit->installEventFilter(this);
    }
    // The right button pastes (on its release). The caption edit offers no menu of its own; the value
    // edit shows its edit menu after the paste, not on the press, which would swallow the release.
    m_captionEdit->setContextMenuPolicy(Qt::PreventContextMenu);
    m_valueEdit->setContextMenuPolicy(Qt::PreventContextMenu);
    m_pages->addWidget(buttonPage);

    auto* apply = new TKwSpeedButton(this);
    apply->setObjectName(QStringLiteral("applyButton"));
    apply->setCaption(QStringLiteral("Übernehmen"));
    apply->setFlat(true);
    apply->setGeometry(8, 176, 100, 28);
    connect(apply, &TKwSpeedButton::clicked, this, [this] {
        commitRow();
        m_applied = true;
        accept();
    });
    auto* cancel = new TKwSpeedButton(this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setCaption(QStringLiteral("Abbruch"));
    cancel->setFlat(true);
    cancel->setGeometry(213, 176, 100, 28);
    connect(cancel, &TKwSpeedButton::clicked, this, [this] {
        m_applied = false;
        reject();
    });
    UpdateLabels();
}

TSelectUniCodeKeyForm::~TSelectUniCodeKeyForm() = default;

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
        cancelRow();
        UpdateLabels();
    }
}

bool TSelectUniCodeKeyForm::ApplyToLetter(TLetterModel& key)
{
    if (key.LetterType != ltUniCodeKey)
        return false;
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

const AnsiString& TSelectUniCodeKeyForm::RowString(Row row, bool value) const
{
    static const AnsiString none;
    if (row == NoRow)
        return none;
    return m_strings[static_cast<std::size_t>((row - 1) * 2 + (value ? 1 : 0))];
}

AnsiString& TSelectUniCodeKeyForm::stored(Row row, bool value)
{
    return m_strings[static_cast<std::size_t>((row - 1) * 2 + (value ? 1 : 0))];
}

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

void TSelectUniCodeKeyForm::ShowEncodedCaption(TUnicodeLabel* label, const AnsiString& text)
{
    QString decoded;
    if (TryUnicodeNotationToWideString(text, decoded)) {
        label->SetCaption(decoded);
        label->SetColor(validColor);
    } else {
        label->SetCaption(ansiToUnicode(text));
        label->SetColor(invalidColor);
    }
}

void TSelectUniCodeKeyForm::UpdateLabels()
{
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        ShowEncodedCaption(m_labels[i], m_strings[i]);
}

void TSelectUniCodeKeyForm::beginEdit(int labelIndex)
{
    commitRow();
    const auto row = static_cast<Row>(labelIndex / 2 + 1);
    const int top = m_labels[static_cast<std::size_t>(labelIndex)]->y() - 3;
    m_captionEdit->move(captionLeft, top);
    m_valueEdit->move(valueLeft, top);
    m_captionEdit->setText(ansiToUnicode(stored(row, false)));
    m_valueEdit->setText(ansiToUnicode(stored(row, true)));
    m_captionEdit->show();
    m_valueEdit->show();
    m_captionEdit->raise();
    m_valueEdit->raise();
    m_editedRow = row;
    (labelIndex % 2 ? m_valueEdit : m_captionEdit)->setFocus();
    UpdateLabels();
}

void TSelectUniCodeKeyForm::commitRow()
{
    if (m_editedRow != NoRow) {
        stored(m_editedRow, false) = ToValidNotation(m_captionEdit->text());
        stored(m_editedRow, true) = ToValidNotation(m_valueEdit->text());
    }
    cancelRow();
    UpdateLabels();
}

void TSelectUniCodeKeyForm::cancelRow()
{
    m_captionEdit->hide();
    m_valueEdit->hide();
    m_captionEdit->clear();
    m_valueEdit->clear();
    m_editedRow = NoRow;
}

void TSelectUniCodeKeyForm::copyRow(Row row)
{
    if (row == m_editedRow)
        m_valueEdit->setText(m_captionEdit->text());
    stored(row, true) = stored(row, false);
    UpdateLabels();
}

void TSelectUniCodeKeyForm::pasteInto(QLineEdit* edit)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    edit->setText(QString::fromStdString(WideStringToUnicodeNotation(data->text())));
}

void TSelectUniCodeKeyForm::startCharacterMap()
{
    QString program;
    for (const char* name : characterMaps) {
        program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty())
            break;
    }
    if (program.isEmpty()) {
        QMessageBox::information(
            this, windowTitle(), QStringLiteral("Die Zeichentabelle ist auf diesem System nicht installiert."));
        return;
    }
    if (!QProcess::startDetached(program, {}))
        QMessageBox::information(
            this, windowTitle(), QStringLiteral("Die Zeichentabelle konnte nicht gestartet werden."));
}

bool TSelectUniCodeKeyForm::eventFilter(QObject* watched, QEvent* event)
{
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
        UpdateLabels();
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            break;
        pasteInto(edit);
        if (edit == m_valueEdit) {
            QMenu* menu = m_valueEdit->createStandardContextMenu();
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
