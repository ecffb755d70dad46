/*
 * Shows a keyboard panel's keys as a two-level tree in an always-on-top tool window: a top-level
 * node per line, under it a node per key, each carrying a TTreeNodeLetterInfo (key pointer, line,
 * index) as user-role data. Rebuild has to follow each change to the panel's keys, since nodes
 * hold raw key pointers, and SelectLetter marks the node of the key made current. Command buttons
 * only emit requests, while a drop rearranges the panel or its line model here, rebuilds the tree
 * and emits layoutRearranged.
 */
#include "editor/dialogs/TKeyStructureForm.h"

#include "editor/dialogs/TLetterTreeWidget.h"
#include "layout/DrawnText.h"
#include "layout/TKwSpeedButton.h"
#include "layout/TLetterPanel.h"
#include "persistence/Windows1252.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vexedit {

namespace {

// A 16 by 16 green triangle pointing right on a transparent ground, drawn anew on each call;
// SelectLetter sets it on the marked node.
QIcon activeMarker()
{
    QPixmap marker(16, 16);
    marker.fill(Qt::transparent);
    QPainter p(&marker);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x00, 0x80, 0x00));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(3, 2), QPoint(13, 8), QPoint(3, 14)}));
    return QIcon(marker);
}

} // namespace

// A tool window kept above other windows, first sized 277 by 263.
TKeyStructureForm::TKeyStructureForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Tasten-Struktur"));
    setObjectName(QStringLiteral("KeyStructureForm"));
    resize(277, 263);

    // Every button is flat and 33 by 34; group is 0 for the commands, 1 for the three drag modes
    // and 2 for the two tree modes.
    auto makeButton = [this](const QString& name, const QString& caption, const QString& hint, int group) {
        auto* button = new TKwSpeedButton(this);
        button->setObjectName(name);
        button->setCaption(caption);
        button->setToolTip(hint);
        button->setFlat(true);
        button->setGroupIndex(group);
        button->setFixedSize(33, 34);
        return button;
    };
    auto* commands = new QHBoxLayout;
    // Each entry gives a button's object name, caption, hint and the signal its click emits.
    const struct
    {
        const char* name;
        const char* caption;
        const char* hint;
        void (TKeyStructureForm::*signal)();
    } commandButtons[] = {
        {"insertLetterBeforeButton",
         "+◂",
         "Taste vor der aktuellen Taste hinzufügen",
         &TKeyStructureForm::insertLetterBeforeRequested},
        {"insertLetterAfterButton",
         "▸+",
         "Taste nach der aktuellen Taste hinzufügen",
         &TKeyStructureForm::insertLetterAfterRequested},
        {"appendLetterButton", "+", "Taste in aktueller Zeile anhängen", &TKeyStructureForm::appendLetterRequested},
        {"insertLineBeforeButton",
         "+▴",
         "Zeile vor der aktuellen hinzufügen",
         &TKeyStructureForm::insertLineBeforeRequested},
        {"insertLineAfterButton",
         "+▾",
         "Zeile nach der aktuellen hinzufügen",
         &TKeyStructureForm::insertLineAfterRequested},
    };
    for (const auto& b : commandButtons) {
        auto* button =
            makeButton(QString::fromUtf8(b.name), QString::fromUtf8(b.caption), QString::fromUtf8(b.hint), 0);
        // Connected signal to signal: a click only re-emits, and the receiver inserts the key or
        // line.
        connect(button, &TKwSpeedButton::clicked, this, b.signal);
        commands->addWidget(button);
    }
    auto* deleteButton = makeButton(
        QStringLiteral("deleteButton"), QStringLiteral("✕"), QStringLiteral("Aktuelle Zeile oder Taste löschen"), 0);
    connect(deleteButton, &TKwSpeedButton::clicked, this, &TKeyStructureForm::DeleteSelected);
    commands->addWidget(deleteButton);
    commands->addStretch();

    auto* modes = new QHBoxLayout;
    m_exchangeButton = makeButton(
        QStringLiteral("exchangeModeButton"), QStringLiteral("⇄"), QStringLiteral("beim Ziehen vertauschen"), 1);
    m_moveBeforeButton = makeButton(QStringLiteral("moveBeforeModeButton"),
                                    QStringLiteral("↑"),
                                    QStringLiteral("beim Ziehen davor Verschieben"),
                                    1);
    m_moveAfterButton = makeButton(QStringLiteral("moveAfterModeButton"),
                                   QStringLiteral("↓"),
                                   QStringLiteral("beim Ziehen danach verschieben"),
                                   1);
    m_expandButton =
        makeButton(QStringLiteral("treeExpandButton"), QStringLiteral("⊞"), QStringLiteral("Baum immer aufklappen"), 2);
    m_collapseButton = makeButton(
        QStringLiteral("treeCollapseButton"), QStringLiteral("⊟"), QStringLiteral("Baum immer zuklappen"), 2);
    // The starting modes: move before when dragging, tree always expanded.
    m_moveBeforeButton->setDown(true);
    m_expandButton->setDown(true);
    for (auto* b : {m_exchangeButton, m_moveBeforeButton, m_moveAfterButton})
        modes->addWidget(b);
    modes->addSpacing(12);
    for (auto* b : {m_expandButton, m_collapseButton}) {
        modes->addWidget(b);
        connect(b, &TKwSpeedButton::clicked, this, [this] {
            // With the same panel and unchanged keys, Rebuild only refreshes captions and applies
            // the new mode, though it also clears the selection and the marker; with no panel it
            // just clears the tree.
            Rebuild(m_panel);
        });
    }
    modes->addStretch();

    m_tree = new TLetterTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("letterTreeWidget"));
    m_tree->setIndentation(27);
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1)); // clInfoBk
    m_tree->setPalette(palette);
    // A click or a released key on a node reports its key; a line node reports nothing, as
    // GetSelectedLetter gives null for it.
    connect(m_tree, &QTreeWidget::itemClicked, this, &TKeyStructureForm::ActivateSelectedLetter);
    connect(m_tree, &TLetterTreeWidget::keyReleased, this, &TKeyStructureForm::ActivateSelectedLetter);
    connect(m_tree, &TLetterTreeWidget::nodeDropped, this, &TKeyStructureForm::DropOn);
    // A node opened or closed by hand leaves the tree out of its mode until the mode is applied again.
    for (auto signal : {&QTreeView::expanded, &QTreeView::collapsed}) {
        connect(m_tree, signal, this, [this] {
            m_treeMode = TreeMode::Unknown;
        });
    }

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(2);
    main->addLayout(commands);
    main->addLayout(modes);
    main->addWidget(m_tree);
}

TKeyStructureForm::~TKeyStructureForm() = default;

void TKeyStructureForm::ClearTree()
{
    // The map and the marker point at items the tree owns, so they are dropped before clear()
    // deletes them.
    m_itemOfKey.clear();
    m_markedItem = nullptr;
    m_tree->clear();
}

bool TKeyStructureForm::expandedMode() const
{
    // The expand button's state alone is the mode; the collapse button is not read.
    return m_expandButton->isDown();
}

void TKeyStructureForm::applyTreeMode()
{
    // Laying out the whole tree again costs as much as the layout has keys: only when a node was opened
    // or closed since, or the mode changed.
    const bool expanded = expandedMode();
    if (m_treeMode == (expanded ? TreeMode::Expanded : TreeMode::Collapsed))
        return;
    if (expanded)
        m_tree->expandAll();
    else
        m_tree->collapseAll();
    m_treeMode = expanded ? TreeMode::Expanded : TreeMode::Collapsed;
}

namespace {

QString lineText(int line)
{
    return QStringLiteral("Zeile%1").arg(line);
}

// The caption as far as a row can show it: the tree lays out and measures every row's whole text, so
// a caption of megabytes is cut before it is converted.
QString keyText(int index, const TLetterModel& key)
{
    // One byte beyond MaxCaption is kept, so a longer caption still reaches DrawnText::bounded
    // longer than MaxCaption.
    const auto shown = static_cast<std::size_t>(DrawnText::MaxCaption + 1);
    const AnsiString& caption = key.Caption;
    const QString text = ansiToUnicode(caption.size() > shown ? caption.substr(0, shown) : caption);
    return QStringLiteral("Taste%1 (%2)").arg(index).arg(DrawnText::bounded(text));
}

} // namespace

// True when the tree's shape and key pointers match the model: same line count, same key count per
// line and, node by node, the same key. A key moved or deleted makes it false; a key recoloured or
// given a new caption keeps it true.
bool TKeyStructureForm::showsKeysOf(const TLetterLineModel& model) const
{
    if (m_tree->topLevelItemCount() != model.LineCount())
        return false;
    for (int line = 0; line < model.LineCount(); ++line) {
        const QTreeWidgetItem* lineItem = m_tree->topLevelItem(line);
        if (lineItem->childCount() != model.LetterCount(line))
            return false;
        for (int index = 0; index < model.LetterCount(line); ++index) {
            if (infoOf(lineItem->child(index)).key != model.GetLetter(line, index))
                return false;
        }
    }
    return true;
}

void TKeyStructureForm::Rebuild(TLetterPanel* panel)
{
    // Most changes leave every key in its place (a colour, a caption): the tree then only takes the
    // captions again and keeps its nodes, but like a tree built anew it has nothing selected or marked.
    if (panel && panel == m_panel && showsKeysOf(*panel->LetterLineModel())) {
        if (m_markedItem)
            m_markedItem->setIcon(0, QIcon());
        m_markedItem = nullptr;
        // With no current item, a later SelectLetter finds its key's node not current and marks
        // it.
        m_tree->setCurrentItem(nullptr);
        // Each node's stored line and index still hold here, since showsKeysOf found the same key
        // at each place.
        const TLetterLineModel& model = *panel->LetterLineModel();
        for (int line = 0; line < model.LineCount(); ++line) {
            QTreeWidgetItem* lineItem = m_tree->topLevelItem(line);
            for (int index = 0; index < model.LetterCount(line); ++index) {
                const QString text = keyText(index, *model.GetLetter(line, index));
                // Only changed rows are set, so unchanged ones are not laid out again.
                if (lineItem->child(index)->text(0) != text)
                    lineItem->child(index)->setText(0, text);
            }
        }
        applyTreeMode();
        return;
    }
    // Built anew for another panel, for no panel, or for keys that moved, came or went.
    ClearTree();
    // Kept even when null, so DropOn then does nothing and the mode buttons only clear the tree.
    m_panel = panel;
    if (!panel)
        return;
    const TLetterLineModel* model = panel->LetterLineModel();
    // The nodes are made apart from the tree and handed to it at once: one insertion the view lays out,
    // not one per key.
    QList<QTreeWidgetItem*> lines;
    lines.reserve(model->LineCount());
    for (int line = 0; line < model->LineCount(); ++line) {
        auto* lineItem = new QTreeWidgetItem(QStringList{lineText(line)});
        // Line nodes carry a null key and index 0; DropOn tells a dragged line from a key by this
        // null key.
        lineItem->setData(0, Qt::UserRole, QVariant::fromValue(TTreeNodeLetterInfo{nullptr, line, 0}));
        for (int index = 0; index < model->LetterCount(line); ++index) {
            TLetterModel* key = model->GetLetter(line, index);
            auto* keyItem = new QTreeWidgetItem(lineItem, {keyText(index, *key)});
            keyItem->setData(0, Qt::UserRole, QVariant::fromValue(TTreeNodeLetterInfo{key, line, index}));
            // SelectLetter finds a key's node through this map, without a walk over the tree.
            m_itemOfKey.insert(key, keyItem);
        }
        lines << lineItem;
    }
    m_tree->addTopLevelItems(lines);
    // New nodes are in no mode yet; Unknown keeps applyTreeMode from skipping, so in expanded mode
    // they open.
    m_treeMode = TreeMode::Unknown;
    applyTreeMode();
}

TTreeNodeLetterInfo TKeyStructureForm::infoOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).value<TTreeNodeLetterInfo>() : TTreeNodeLetterInfo{};
}

void TKeyStructureForm::SelectLetter(TLetterModel* key)
{
    // Disabled while the selection moves and enabled again at the end, whether or not a key was
    // given.
    setEnabled(false);
    if (key) {
        // The mode is applied first so the line opened below is not closed at once; opening it
        // sets the mode Unknown, and in collapsed mode the next call closes it again.
        applyTreeMode();
        // Only this window marks nodes, one at a time: taking the marker off that one takes it off all.
        if (m_markedItem)
            m_markedItem->setIcon(0, QIcon());
        m_markedItem = nullptr;
        QTreeWidgetItem* found = m_itemOfKey.value(key);
        // A key without a node leaves nothing marked or newly current.
        if (found && m_tree->currentItem() != found) {
            m_tree->setCurrentItem(found);
            m_tree->scrollToItem(found);
            found->setIcon(0, activeMarker());
            found->parent()->setExpanded(true);
            m_markedItem = found;
        }
    }
    setEnabled(true);
}

TLetterModel* TKeyStructureForm::GetSelectedLetter() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    // Null for a line node, which has no parent, and for a current node that is not selected.
    if (!item || !item->isSelected() || !item->parent())
        return nullptr;
    return infoOf(item).key;
}

void TKeyStructureForm::ActivateSelectedLetter()
{
    if (TLetterModel* key = GetSelectedLetter())
        emit letterActivated(key);
}

TKeyStructureForm::DragMode TKeyStructureForm::CurrentDragMode() const
{
    // Exchange wins if several are down; with none down the mode is move before.
    if (m_exchangeButton->isDown())
        return DragMode::Exchange;
    if (m_moveAfterButton->isDown())
        return DragMode::MoveAfter;
    return DragMode::MoveBefore;
}

void TKeyStructureForm::DropOn(QTreeWidgetItem* target)
{
    // The dragged node is the current one: the drop reports only the target.
    QTreeWidgetItem* source = m_tree->currentItem();
    if (!m_panel || !source || !target || !source->data(0, Qt::UserRole).isValid()
        || !target->data(0, Qt::UserRole).isValid())
        return;
    const TTreeNodeLetterInfo dragged = infoOf(source);
    const TTreeNodeLetterInfo onto = infoOf(target);
    TLetterPanel* panel = m_panel;
    if (dragged.key) {
        switch (CurrentDragMode()) {
        case DragMode::Exchange:
            panel->SwapLetters(dragged.key, onto.key);
            break;
        case DragMode::MoveBefore:
            panel->MoveLetterBefore(dragged.key, onto.key);
            break;
        case DragMode::MoveAfter:
            panel->MoveLetterAfter(dragged.key, onto.key);
            break;
        }
        // Rebuild clears the selection, so the dragged key is selected and marked again in its new
        // place.
        Rebuild(panel);
        SelectLetter(dragged.key);
    } else {
        TLetterLineModel* model = panel->LetterLineModel();
        switch (CurrentDragMode()) {
        case DragMode::Exchange:
            model->ExchangeLines(dragged.line, onto.line);
            break;
        case DragMode::MoveBefore:
            model->MoveLine(dragged.line, onto.line);
            break;
        case DragMode::MoveAfter:
            model->MoveLine(dragged.line, onto.line + 1);
            break;
        }
        // The model was changed behind the panel, so its key buttons are rebuilt from it, then the
        // tree.
        panel->RebuildLetterButtons();
        Rebuild(panel);
    }
    // Sent after every drop that gets past the checks, key or line.
    emit layoutRearranged();
}

void TKeyStructureForm::DeleteSelected()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !item->isSelected() || !item->data(0, Qt::UserRole).isValid())
        return;
    const TTreeNodeLetterInfo info = infoOf(item);
    // A key node has a line node as parent; a top-level node is a line. The form deletes nothing
    // itself: the receivers of these signals do.
    if (item->parent()) {
        if (info.key)
            emit deleteLetterRequested(info.key);
    } else {
        emit deleteLineRequested(info.line);
    }
}

} // namespace vexedit
