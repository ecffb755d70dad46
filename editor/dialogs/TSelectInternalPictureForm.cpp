/*
 * Lets the user pick a built-in key picture: one of two grouped size buttons chooses which of two
 * caller-owned image lists fills the list widget, and a label previews the selected entry at the
 * list's own pixel size. Execute stores the key and both lists and runs the dialog modally.
 * showEvent then presses the size button that matches the key's glyph size, fills the list,
 * restores the key's index and draws the preview. The list is disabled while it is refilled, and
 * the list's signals refresh the preview only while it is enabled, so a refill draws the preview
 * once rather than once per signal. After a true result, the caller reads GetPictureIndex and
 * GetPictureSize and passes them to ApplyChoice.
 */
#include "editor/dialogs/TSelectInternalPictureForm.h"

#include "layout/TImageList.h"
#include "layout/TKwSpeedButton.h"
#include "layout/TLetterModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace vexedit {

namespace {

// A nonzero group gives a 57 x 25 size toggle in that group; group 0 gives a flat 90 x 30 command
// button, as used for "Übernehmen" and "Abbruch".
TKwSpeedButton* makeButton(QWidget* parent, const QString& caption, const QString& name, int group)
{
    auto* button = new TKwSpeedButton(parent);
    button->setCaption(caption);
    button->setObjectName(name);
    button->setGroupIndex(group);
    button->setFixedSize(group ? 57 : 90, group ? 25 : 30);
    if (!group)
        button->setFlat(true);
    return button;
}

} // namespace

TSelectInternalPictureForm::TSelectInternalPictureForm(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Internes Bild wählen"));
    setFixedSize(261, 255);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("pictureListWidget"));
    m_list->setViewMode(QListView::ListMode);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFixedSize(105, 193);
    // A mouse press makes the entry current before it selects it, and the preview shows the selected
    // entry: it follows both.
    const auto followList = [this] {
        // Signals fired while FillPictureList clears and refills the disabled list are dropped
        // here; the code that disabled the list calls updatePreview itself afterwards.
        if (m_list->isEnabled())
            updatePreview();
    };
    connect(m_list, &QListWidget::currentRowChanged, this, followList);
    connect(m_list, &QListWidget::itemSelectionChanged, this, followList);

    m_smallButton = makeButton(this, QStringLiteral("16 x 16"), QStringLiteral("smallSizeButton"), 1);
    m_bigButton = makeButton(this, QStringLiteral("32 x 32"), QStringLiteral("bigSizeButton"), 1);
    // Both size buttons share one slot, which reads the size from whichever button is down rather
    // than from the sender.
    connect(m_smallButton, &TKwSpeedButton::clicked, this, &TSelectInternalPictureForm::sizeButtonClicked);
    connect(m_bigButton, &TKwSpeedButton::clicked, this, &TSelectInternalPictureForm::sizeButtonClicked);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("previewLabel"));
    m_preview->setFixedSize(145, 137);
    m_preview->setAlignment(Qt::AlignCenter);

    auto* apply = makeButton(this, QStringLiteral("Übernehmen"), QStringLiteral("applyButton"), 0);
    auto* cancel = makeButton(this, QStringLiteral("Abbruch"), QStringLiteral("cancelButton"), 0);
    connect(apply, &TKwSpeedButton::clicked, this, [this] {
        // Only this path sets the flag, so cancelling or closing the window makes Execute return
        // false.
        m_accepted = true;
        accept();
    });
    connect(cancel, &TKwSpeedButton::clicked, this, &QDialog::reject);

    auto* sizes = new QHBoxLayout;
    sizes->addWidget(m_smallButton);
    sizes->addWidget(m_bigButton);
    auto* right = new QVBoxLayout;
    right->addLayout(sizes);
    right->addWidget(m_preview);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_list);
    top->addLayout(right);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(apply);
    bottom->addStretch();
    bottom->addWidget(cancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(bottom);
}

TSelectInternalPictureForm::~TSelectInternalPictureForm() = default;

bool TSelectInternalPictureForm::Execute(const TLetterModel* key,
                                         const TImageList* smallImages,
                                         const TImageList* bigImages)
{
    m_smallImages = smallImages;
    m_bigImages = bigImages;
    m_key = key;
    // The dialog is reused, so the flag is reset here; otherwise an earlier "Übernehmen" would
    // leak into this opening's result.
    m_accepted = false;
    exec();
    return m_accepted;
}

int TSelectInternalPictureForm::GetPictureIndex() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // An entry counts only when it is both current and selected. Right after FillPictureList
    // neither holds, so the result is -1; the row number equals the picture index because entries
    // are added in list order.
    return item && item->isSelected() ? m_list->row(item) : -1;
}

int TSelectInternalPictureForm::GetPictureSize() const
{
    // The small button is tested first, so if both buttons were down the result would be 1.
    if (m_smallButton->isDown())
        return 1;
    if (m_bigButton->isDown())
        return 2;
    return 0;
}

void TSelectInternalPictureForm::ApplyChoice(TLetterModel& key, int pictureIndex, int pictureSize)
{
    // Every negative index becomes -1, so -5 and -1 both remove the picture; a non-negative index
    // is passed on without being checked against any list.
    key.SetInternalGlyphIndex(pictureIndex < 0 ? -1 : pictureIndex);
    // Any size other than 1 or 2, including 0, leaves the key's InternalGlyphSize as it was.
    if (pictureSize == 1)
        key.InternalGlyphSize = TKwLPIT_16;
    else if (pictureSize == 2)
        key.InternalGlyphSize = TKwLPIT_32;
}

const TImageList* TSelectInternalPictureForm::currentImages() const
{
    // Size 0 gives nullptr, and so does a list the caller passed as nullptr.
    switch (GetPictureSize()) {
    case 1:
        return m_smallImages;
    case 2:
        return m_bigImages;
    default:
        return nullptr;
    }
}

void TSelectInternalPictureForm::FillPictureList()
{
    m_list->clear();
    const TImageList* images = currentImages();
    if (!images)
        return;
    // Icons are shown at the pictures' own size, for example 32 x 32 for the big list.
    m_list->setIconSize(QSize(images->Width(), images->Height()));
    for (int i = 0; i < images->Count(); ++i) {
        auto* item = new QListWidgetItem(QStringLiteral("Bild%1").arg(i), m_list);
        item->setIcon(QIcon(QPixmap::fromImage(images->Image(i))));
    }
    // After a refill no entry is current or selected, so the preview stays empty until the user
    // picks one.
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
}

void TSelectInternalPictureForm::updatePreview()
{
    const int size = GetPictureSize();
    if (size == 0) {
        m_preview->setPixmap(QPixmap());
        return;
    }
    const TImageList* images = currentImages();
    // With no list for the chosen size, the label keeps the pixmap it already showed.
    if (!images)
        return;
    // The canvas is transparent and as large as one picture, so with no selection the preview is
    // an empty image rather than the previous picture; a 16 x 16 picture is centred unscaled in
    // the 145 x 137 label.
    QImage picture(images->Width(), images->Height(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    const int index = GetPictureIndex();
    if (index >= 0) {
        QPainter painter(&picture);
        images->Draw(painter, 0, 0, index);
    }
    m_preview->setPixmap(QPixmap::fromImage(picture));
}

void TSelectInternalPictureForm::sizeButtonClicked()
{
    // A click that arrives while the list is disabled (during a refill) is ignored.
    if (!m_list->isEnabled())
        return;
    m_list->setEnabled(false);
    FillPictureList();
    m_list->setEnabled(true);
    updatePreview();
}

void TSelectInternalPictureForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Disabling the list first stops setCurrentRow below from triggering preview updates; the
    // single updatePreview call further down draws the preview instead.
    m_list->setEnabled(false);
    // A nil key, or any glyph size other than TKwLPIT_32, presses the 16 x 16 button.
    const bool big = m_key && m_key->InternalGlyphSize == TKwLPIT_32;
    (big ? m_bigButton : m_smallButton)->setDown(true);
    FillPictureList();
    // Only an index inside the freshly filled list is restored; -1 or an index past the end leaves
    // nothing chosen.
    if (m_key && m_key->InternalGlyphIndex >= 0 && m_key->InternalGlyphIndex < m_list->count()) {
        // In the list's default single-selection mode, making the row current also selects it, so
        // GetPictureIndex returns it straight away.
        m_list->setCurrentRow(m_key->InternalGlyphIndex);
        m_list->scrollToItem(m_list->currentItem(), QAbstractItemView::EnsureVisible);
    }
    updatePreview();
    m_list->setEnabled(true);
}

} // namespace vexedit
