/*
 * Lays out the list of styles and layouts, the id group, the preview panel and the OK/Cancel bar
 * one above the other. Fill rebuilds the rows: StyleCount style rows first, then one per listed
 * layout. It copies the layouts and highlights the kept choice. LayoutsListBoxClick turns a row
 * into either SelectedStyle (row + 1) or SelectedLayoutIndex (row − StyleCount) and updates the
 * preview and the id label. Execute is Fill followed by exec and returns Accepted, which only the
 * two buttons set. The id is copied by a double click, caught by the event filter, or by the
 * label's context-menu action.
 */
#include "keyboard/windows/TInternalLayoutsForm.h"

#include "keyboard/KeyboardLog.h"
#include "keyboard/windows/NoFocusWindow.h"
#include "layout/DrawnText.h"
#include "layout/LetterPanel.h"
#include "layout/OrvexShared.h"
#include "layout/TLetterPanelStyleInfo.h"
#include "layout/TOXLayoutOptionContainer.h"
#include "persistence/TClassSaveString.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

TInternalLayoutsForm::TInternalLayoutsForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("InternalLayoutsForm"));
    setWindowRole(QStringLiteral("frmInternalLayouts"));
    setWindowTitle(tr("Internes Tastaturlayout wählen"));
    // Worked with the mouse alone: the program being typed into keeps the focus while it is open.
    NoFocusWindow::prepare(*this, windowFlags() | Qt::WindowStaysOnTopHint);
    resize(540, 380);
    QFont tahoma(QStringLiteral("Tahoma"));
    setFont(tahoma);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("layoutsListWidget"));
    // A fixed height lets the preview group take all spare height, since it alone has a stretch
    // factor.
    m_list->setFixedHeight(129);
    QFont listFont(QStringLiteral("Tahoma"));
    listFont.setPixelSize(16);
    listFont.setBold(true);
    m_list->setFont(listFont);
    // Lets the list use one item's size for every row instead of measuring each.
    m_list->setUniformItemSizes(true);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: #ffffe1; } QListWidget::item { height: 19px; }"));
    // The highlighted row is the choice, however it got there: a click, the arrow keys, or Fill.
    connect(m_list, &QListWidget::currentRowChanged, this, &TInternalLayoutsForm::LayoutsListBoxClick);
    layout->addWidget(m_list);

    auto* idGroup = new QGroupBox(tr("eindeutige Layoutnummer"), this);
    auto* idLayout = new QVBoxLayout(idGroup);
    // The group's title takes most of its 48 pixels: with the usual margins the id would be cut off.
    idLayout->setContentsMargins(6, 0, 6, 2);
    m_idLabel = new QLabel(idGroup);
    m_idLabel->setObjectName(QStringLiteral("uniqueLayoutIdLabel"));
    m_idLabel->setAlignment(Qt::AlignCenter);
    // A right click on the label shows its actions as a menu, here the copy action added below.
    m_idLabel->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy = new QAction(tr("in Zwischenablage kopieren"), m_idLabel);
    connect(copy, &QAction::triggered, this, &TInternalLayoutsForm::UniqueLayoutIDLabelDblClick);
    m_idLabel->addAction(copy);
    // QLabel has no double-click signal, so the double click is caught in eventFilter.
    m_idLabel->installEventFilter(this);
    idLayout->addWidget(m_idLabel);
    // At least 48 pixels, taller if the font's size hint needs more.
    idGroup->setFixedHeight(std::max(48, idGroup->sizeHint().height()));
    layout->addWidget(idGroup);

    auto* previewGroup = new QGroupBox(tr("Vorschau"), this);
    auto* previewLayout = new QVBoxLayout(previewGroup);
    m_preview = new TLetterPanel(previewGroup);
    m_preview->setObjectName(QStringLiteral("previewLetterPanel"));
    m_preview->SetClickButtons(Qt::LeftButton);
    m_preview->AutoFill = true;
    m_preview->Transparent = true;
    m_preview->UniCode = false;
    m_preview->MarginLeft = m_preview->MarginTop = m_preview->MarginWidth = m_preview->MarginHeight = 0;
    m_preview->SetActiveColorToggle(0xB41414);
    m_preview->SetActiveColorToggleAction(0x008000);
    m_preview->SetStyle(lpsTypewriter);
    previewLayout->addWidget(m_preview, 1);
    previewLayout->addSpacing(11);
    layout->addWidget(previewGroup, 1);

    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(42);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(8, 0, 8, 1);
    m_ok = new QPushButton(tr("Übernehmen"), bottom);
    m_ok->setObjectName(QStringLiteral("okPushButton"));
    m_ok->setFixedSize(185, 41);
    m_ok->setFlat(true);
    m_cancel = new QPushButton(tr("Abbrechen"), bottom);
    m_cancel->setObjectName(QStringLiteral("cancelPushButton"));
    m_cancel->setFixedSize(185, 41);
    m_cancel->setFlat(true);
    bottomLayout->addWidget(m_ok);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(m_cancel);
    layout->addWidget(bottom);
    // Fill reset Accepted to false, so closing with Escape or the title bar, which reaches reject
    // without this lambda, still makes Execute return false.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        Accepted = true;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        Accepted = false;
        reject();
    });
}

TInternalLayoutsForm::~TInternalLayoutsForm() = default;

void TInternalLayoutsForm::SetImageLists(const TImageList* list16, const TImageList* list32)
{
    m_preview->SetImageList16(list16);
    m_preview->SetImageList32(list32);
}

void TInternalLayoutsForm::Fill(const TLayoutList& layouts)
{
    Accepted = false;
    m_list->clear();
    TLetterPanelStyleInfo styles;
    // The style rows follow the enum's order, and LayoutsListBoxClick maps row r back to style r +
    // 1, so both must agree.
    for (int style = lpsSimple; style <= lpsStandardFrench; ++style)
        m_list->addItem(styles.GetStyleName(static_cast<TLetterPanelStyle>(style)));
    for (const TLayoutListEntry& entry : layouts)
        m_list->addItem(DrawnText::bounded(entry.DisplayName));
    // Copied after the rows are added; LayoutsListBoxClick indexes into this copy.
    Layouts = layouts;
    // The kept choice is highlighted and shown; a choice no longer listed highlights nothing.
    int row = -1;
    // Example with StyleCount 8 and 5 layouts: index 2 gives row 10; index −1 with style 3 gives
    // row 2; index 7 gives −1. The default index 0 selects row 8, the first listed layout, or
    // nothing if the list is empty.
    if (SelectedLayoutIndex >= 0 && SelectedLayoutIndex < static_cast<int>(Layouts.size()))
        row = StyleCount + SelectedLayoutIndex;
    else if (SelectedLayoutIndex < 0 && SelectedStyle >= 1 && SelectedStyle <= StyleCount)
        row = SelectedStyle - 1;
    // Blocking keeps setCurrentRow from calling the handler, which is then called only for a real
    // row, so row −1 leaves the preview and the id label as they were.
    const QSignalBlocker quiet(m_list);
    m_list->setCurrentRow(row);
    if (row >= 0) {
        m_list->scrollToItem(m_list->item(row));
        LayoutsListBoxClick(row);
    }
}

bool TInternalLayoutsForm::Execute(const TLayoutList& layouts)
{
    Fill(layouts);
    // exec's own result is not used; Accepted carries the answer.
    exec();
    return Accepted;
}

void TInternalLayoutsForm::LayoutsListBoxClick(int row)
{
    // Row −1 comes from a cleared list or from no selection.
    if (row < 0 || row >= m_list->count())
        return;
    if (row < StyleCount) {
        SelectedStyle = static_cast<std::uint8_t>(row + 1);
        SelectedLayoutIndex = -1;
        m_preview->SetStyle(static_cast<TLetterPanelStyle>(SelectedStyle));
        // A panel builds a style's keys into its model only; the controls follow on request.
        m_preview->RebuildLetterButtons();
        m_idLabel->clear();
        return;
    }
    const int index = row - StyleCount;
    // Guards rows past the copied layouts, such as a row change during Fill's clear, before
    // Layouts is replaced.
    if (index >= static_cast<int>(Layouts.size()))
        return;
    const TLayoutListEntry& entry = Layouts[static_cast<std::size_t>(index)];
    TClassSaveString stream(entry.LayoutText);
    TOXLayoutOptionContainer options;
    // A layout that fails to load is only logged; it still becomes the choice and its id is shown.
    if (!LoadLayoutWithOptions(stream, options, *m_preview))
        qCWarning(lcKeyboard).noquote() << "the layout" << entry.DisplayName << "cannot be shown";
    SelectedLayoutIndex = index;
    m_idLabel->setText(DrawnText::bounded(entry.UniqueId));
}

void TInternalLayoutsForm::UniqueLayoutIDLabelDblClick()
{
    // The whole id, not the label's shortened one.
    if (SelectedLayoutIndex >= 0 && SelectedLayoutIndex < static_cast<int>(Layouts.size()))
        QGuiApplication::clipboard()->setText(Layouts[static_cast<std::size_t>(SelectedLayoutIndex)].UniqueId);
}

bool TInternalLayoutsForm::eventFilter(QObject* watched, QEvent* event)
{
    // The double click is handled, then passed on to the base filter, so the label still receives
    // it.
    if (watched == m_idLabel && event->type() == QEvent::MouseButtonDblClick)
        UniqueLayoutIDLabelDblClick();
    return QDialog::eventFilter(watched, event);
}
