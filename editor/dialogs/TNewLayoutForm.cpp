/*
 * Builds a dialog with three tab pages, one each for built-in styles, template files of one folder
 * and a generated grid of equal keys, sharing one preview panel below them. A page change or a
 * newly highlighted entry goes through previewHighlighted or previewTemplate to redraw the
 * preview. The preview loads templates into its own option container, so the caller's options stay
 * untouched until acceptance. Execute fills the lists and runs the dialog modally; once
 * "Übernehmen" has passed its checks, ApplySelection acts on the page then showing and writes into
 * the caller's options and panel.
 */
#include "editor/dialogs/TNewLayoutForm.h"

#include "common/WheelNeedsFocus.h"
#include "editor/dialogs/BusyCursor.h"
#include "layout/BuiltinPictures.h"
#include "layout/OrvexShared.h"
#include "layout/PanelEditing.h"
#include "layout/TKwSpeedButton.h"
#include "layout/TLetterPanel.h"
#include "layout/TLetterPanelStyleInfo.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vexedit {

namespace {

struct GeneratedType
{
    const char* caption;
    TLetterType type;
};

// The array's order is the combo's order, so a combo index picks its key type here directly.
const GeneratedType generatedTypes[] = {
    {"einfache Taste", ltSimpleKey},
    {"mehrfach einfache Taste", ltMultipleSimpleKeys},
    {"nur ein KeyCode", ltKeyCodeOnly},
    {"mehrere KeyCodes", ltMultipleKeyCodes},
    {"einfache UniCode-Taste", ltUniCodeKey},
    {"mehrfache UniCode-Taste", ltMultipleUniCodeKeys},
    {"interne Aktionstaste", ltInternalAction},
    {"Aktionstaste", ltAction},
    {"Wechsel-Aktionstaste", ltToggleAction},
    {"Zwischenraum", ltNone},
};

// Copies the widget's palette and changes only the Base role, so the lists get a tinted background
// and keep their other colours.
QPalette infoPalette(const QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1)); // clInfoBk
    return palette;
}

} // namespace

TNewLayoutForm::TNewLayoutForm(const QString& templateDirectory, QWidget* parent)
    : QDialog(parent)
    , m_templateDirectory(templateDirectory)
{
    // A non-empty folder gets one trailing slash. An empty one stays empty, and QDir then uses the
    // working directory.
    if (!m_templateDirectory.isEmpty() && !m_templateDirectory.endsWith(QLatin1Char('/')))
        m_templateDirectory += QLatin1Char('/');
    setWindowTitle(QStringLiteral("Neues Tastaturlayout erstellen"));
    resize(594, 400);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("mainTabWidget"));
    m_pages->setDocumentMode(true);
    QFont bold = m_pages->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    m_pages->tabBar()->setFont(bold);
    // The order of the tabs fixes the indices 0, 1 and 2 that the page handlers, the apply button
    // and ApplySelection test.
    m_pages->addTab(createInternalLayoutsPage(), QStringLiteral("Interne Layouts"));
    m_pages->addTab(createTemplatesPage(), QStringLiteral("Vorlagen"));
    m_pages->addTab(createGenerationPage(), QStringLiteral("Generieren"));
    // Entering the template page reads the folder again, so files added or removed in the meantime
    // show up. Any page change then redraws the preview for that page's highlighted entry.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            RefreshTemplateList();
        previewHighlighted();
    });

    auto* previewBox = new QGroupBox(QStringLiteral("Vorschau"), this);
    previewBox->setFixedHeight(184);
    m_preview = new TLetterPanel(previewBox);
    m_preview->setObjectName(QStringLiteral("previewLetterPanel"));
    m_preview->AutoFill = true;
    m_preview->AutoUpperCaption = false;
    m_preview->Transparent = true;
    m_preview->UniCode = false;
    m_preview->SetActiveColorToggle(11801620);
    m_preview->SetActiveColorToggleAction(0x008000);
    m_preview->SetClickButtons(Qt::LeftButton);
    m_preview->SetImageList16(&BuiltinImageList16());
    m_preview->SetImageList32(&BuiltinImageList32());
    m_preview->Loaded();
    // Rows of the style list map to style value row + 1, and m_styleRow starts at 1, so the list's
    // initial highlight matches the style set here.
    m_preview->SetStyle(lpsTypewriter);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->addWidget(m_preview);

    auto* apply = new TKwSpeedButton(this);
    apply->setObjectName(QStringLiteral("applyButton"));
    apply->setCaption(QStringLiteral("Übernehmen"));
    apply->setFlat(true);
    apply->setFixedSize(120, 40);
    // Execute tests m_accepted, not the result of exec, to tell acceptance from cancellation.
    connect(apply, &TKwSpeedButton::clicked, this, [this] {
        // The grid and the template are checked here, so that a refusal keeps the dialog open with the
        // user's choice.
        if (m_pages->currentIndex() == 2 && !generatorWithinLimit())
            return;
        if (m_pages->currentIndex() == 1 && !selectedTemplateReadable())
            return;
        m_accepted = true;
        accept();
    });
    auto* cancel = new TKwSpeedButton(this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setCaption(QStringLiteral("Abbruch"));
    cancel->setFlat(true);
    cancel->setFixedSize(120, 40);
    connect(cancel, &TKwSpeedButton::clicked, this, [this] {
        m_accepted = false;
        reject();
    });
    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(56);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addWidget(apply);
    bottomLayout->addStretch();
    bottomLayout->addWidget(cancel);

    auto* main = new QVBoxLayout(this);
    main->addWidget(m_pages, 1);
    main->addWidget(previewBox);
    main->addWidget(bottom);
    WheelNeedsFocus::guardControlsOf(this);
}

TNewLayoutForm::~TNewLayoutForm() = default;

QWidget* TNewLayoutForm::createInternalLayoutsPage()
{
    auto* page = new QWidget;
    m_internalList = new QListWidget(page);
    m_internalList->setObjectName(QStringLiteral("internalLayoutsListWidget"));
    m_internalList->setPalette(infoPalette(m_internalList));
    QFont bold = m_internalList->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    m_internalList->setFont(bold);
    // Only a click previews a style; moving the highlight with the keyboard leaves the preview as
    // it is.
    connect(m_internalList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        previewStyle(m_internalList->row(item));
    });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_internalList);
    return page;
}

QWidget* TNewLayoutForm::createTemplatesPage()
{
    auto* page = new QWidget;
    m_templateList = new QListWidget(page);
    m_templateList->setObjectName(QStringLiteral("templateListWidget"));
    m_templateList->setPalette(infoPalette(m_templateList));
    m_templateList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The preview follows the highlighted template, however it got highlighted (mouse, keys).
    connect(m_templateList, &QListWidget::itemSelectionChanged, this, &TNewLayoutForm::previewTemplate);
    m_templateMessage = new QLabel(page);
    m_templateMessage->setObjectName(QStringLiteral("templateMessageLabel"));
    m_templateMessage->setWordWrap(true);
    // Stays hidden until previewTemplate fails to load the highlighted template.
    m_templateMessage->setStyleSheet(QStringLiteral("color: #C00000"));
    m_templateMessage->hide();
    m_templatesMenu = new QMenu(this);
    m_templatesMenu->setObjectName(QStringLiteral("templatesPopupMenu"));
    connect(m_templatesMenu->addAction(QStringLiteral("Löschen")),
            &QAction::triggered,
            this,
            &TNewLayoutForm::DeleteSelectedTemplate);
    // Renaming is not offered yet; the entry shows where it will be.
    m_templatesMenu->addAction(QStringLiteral("Umbenennen..."))->setEnabled(false);
    // The position of customContextMenuRequested is in viewport coordinates, hence the mapping
    // from the viewport rather than from the list.
    connect(m_templateList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        m_templatesMenu->popup(m_templateList->viewport()->mapToGlobal(pos));
    });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_templateList);
    layout->addWidget(m_templateMessage);
    return page;
}

QWidget* TNewLayoutForm::createGenerationPage()
{
    auto* page = new QWidget;
    auto* parameters = new QGroupBox(QStringLiteral("Parameter"), page);
    m_columnsSpin = new QSpinBox(parameters);
    m_columnsSpin->setObjectName(QStringLiteral("columnsSpinBox"));
    m_rowsSpin = new QSpinBox(parameters);
    m_rowsSpin->setObjectName(QStringLiteral("rowsSpinBox"));
    // Each spin box goes up to 100000, so their product can reach 10^10, beyond an int;
    // generatorWithinLimit therefore multiplies in qint64.
    for (QSpinBox* spin : {m_columnsSpin, m_rowsSpin}) {
        spin->setRange(1, 100000);
        spin->setValue(1);
    }
    m_typeCombo = new QComboBox(parameters);
    m_typeCombo->setObjectName(QStringLiteral("letterTypeComboBox"));
    m_typeCombo->setMaxVisibleItems(8);
    for (const GeneratedType& t : generatedTypes)
        m_typeCombo->addItem(QString::fromUtf8(t.caption));
    auto* grid = new QVBoxLayout(parameters);
    grid->addWidget(new QLabel(QStringLiteral("Spalten:"), parameters));
    grid->addWidget(m_columnsSpin);
    grid->addWidget(new QLabel(QStringLiteral("Zeilen:"), parameters));
    grid->addWidget(m_rowsSpin);
    grid->addWidget(new QLabel(QStringLiteral("Tastentyp:"), parameters));
    grid->addWidget(m_typeCombo);

    auto* actions = new QGroupBox(QStringLiteral("Aktionen"), page);
    auto* generate = new TKwSpeedButton(actions);
    generate->setObjectName(QStringLiteral("generateButton"));
    generate->setCaption(QStringLiteral("Erstellen"));
    generate->setFixedSize(100, 30);
    // Builds the grid only in the preview; "Übernehmen" builds it again in the caller's panel
    // through ApplySelection.
    connect(generate, &TKwSpeedButton::clicked, this, [this] {
        GenerateLayout(*m_preview);
    });
    auto* actionsLayout = new QVBoxLayout(actions);
    actionsLayout->addWidget(generate);
    actionsLayout->addStretch();

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(parameters);
    layout->addWidget(actions);
    layout->addStretch();
    return page;
}

bool TNewLayoutForm::Execute(TOXLayoutOptionContainer* options,
                             TLetterPanel* panel,
                             const std::function<void()>& beforeApply)
{
    // Reset first, so that closing the window by other means than the two buttons counts as a
    // cancel.
    m_accepted = false;
    if (!options || !panel)
        return false;
    // Because the dialog is reused, each opening refills both lists and brings the preview up to
    // date.
    FillInternalLayouts();
    RefreshTemplateList();
    previewHighlighted();
    exec();
    if (!m_accepted)
        return false;
    // A template or a generated grid of thousands of keys takes a moment to build.
    BusyCursor::showUntilIdle();
    // Runs after acceptance and before ApplySelection, while the panel still holds its old layout.
    if (beforeApply)
        beforeApply();
    return ApplySelection(*options, *panel);
}

void TNewLayoutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing puts the key type back on its first entry, while the spin boxes keep their last
    // values.
    m_typeCombo->setCurrentIndex(0);
}

void TNewLayoutForm::FillInternalLayouts()
{
    // Rebuilt on each opening; setCurrentRow then restores the last clicked style row.
    m_internalList->clear();
    const TLetterPanelStyleInfo info;
    // One row for each style value from lpsSimple to lpsStandardFrench inclusive, so row r names
    // style value r + 1.
    for (int style = lpsSimple; style <= lpsStandardFrench; ++style)
        m_internalList->addItem(info.GetStyleName(static_cast<TLetterPanelStyle>(style)));
    m_internalList->setCurrentRow(m_styleRow);
}

void TNewLayoutForm::RefreshTemplateList()
{
    // The current entry's name is kept and highlighted again after the refill if the file is still
    // listed; otherwise no entry is current.
    const QString selected = m_templateList->currentItem() ? m_templateList->currentItem()->text() : QString();
    // Filled quietly; the preview follows once, for the entry highlighted at the end.
    const QSignalBlocker blocker(m_templateList);
    m_templateList->clear();
    const QDir folder(m_templateDirectory);
    const QFileIconProvider icons;
    // Only readable regular files matching "*.vxt" are listed, sorted by name regardless of case.
    const QStringList names =
        folder.entryList({QStringLiteral("*.vxt")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(icons.icon(QFileInfo(folder.filePath(name))), name, m_templateList);
        if (name == selected)
            m_templateList->setCurrentItem(item);
    }
}

QString TNewLayoutForm::selectedTemplatePath() const
{
    const QListWidgetItem* item = m_templateList->currentItem();
    // The entry must be selected, not just current; a current entry with no selection yields no
    // path.
    if (!item || !item->isSelected())
        return {};
    const QString name = item->text();
    // Refuses a name with a slash, "." or "..", so the path is always a direct entry of the
    // templates folder; an empty result means no template.
    if (name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
        return {};
    return QDir(m_templateDirectory).filePath(name);
}

void TNewLayoutForm::previewStyle(int row)
{
    // An out-of-range row, including -1 for no current row, leaves both the style and m_styleRow
    // unchanged.
    if (row < 0 || row >= m_internalList->count())
        return;
    m_styleRow = row;
    m_preview->SetStyle(static_cast<TLetterPanelStyle>(row + 1));
    m_preview->RebuildLetterButtons();
}

void TNewLayoutForm::previewHighlighted()
{
    switch (m_pages->currentIndex()) {
    case 0:
        previewStyle(m_internalList->currentRow());
        break;
    case 1:
        previewTemplate();
        break;
    default:
        break; // the generator's page shows what "Erstellen" made last
    }
}

QString TNewLayoutForm::unreadableTemplateText(const QString& path)
{
    return QStringLiteral("Die Vorlage \"%1\" kann nicht gelesen werden.").arg(QFileInfo(path).fileName());
}

void TNewLayoutForm::previewTemplate()
{
    // Selection signals that arrive while another page is showing leave the preview alone.
    if (m_pages->currentIndex() != 1)
        return;
    const QString path = selectedTemplatePath();
    m_templateMessage->hide();
    if (path.isEmpty()) {
        m_preview->Editing().ClearLayout();
        return;
    }
    // Loads into m_previewOptions, so the options passed to Execute are not touched by previewing.
    if (LoadLayoutFile(path, m_previewOptions, *m_preview)) {
        m_preview->RebuildLetterButtons();
        return;
    }
    // The preview never shows another template than the highlighted one.
    m_preview->Editing().ClearLayout();
    m_templateMessage->setText(unreadableTemplateText(path));
    m_templateMessage->show();
}

bool TNewLayoutForm::selectedTemplateReadable()
{
    const QString path = selectedTemplatePath();
    if (path.isEmpty())
        return true;
    TLetterLineModel lines;
    TOXLayoutOptionContainer options;
    // Loads into a throwaway model and options only to test reading. No highlighted template
    // counts as readable above, because ApplySelection then changes nothing.
    if (LoadLayoutFile(path, options, lines))
        return true;
    QMessageBox::warning(this, windowTitle(), unreadableTemplateText(path));
    return false;
}

bool TNewLayoutForm::ApplySelection(TOXLayoutOptionContainer& options, TLetterPanel& panel)
{
    // Acts on the page showing at acceptance, whatever an earlier page previewed.
    switch (m_pages->currentIndex()) {
    case 0: {
        // The entry the list shows selected, whatever the preview last showed.
        const int row = m_internalList->currentRow();
        // With no valid row the panel keeps its style, yet the result is still true.
        if (row >= 0 && row < m_internalList->count())
            panel.SetStyle(static_cast<TLetterPanelStyle>(row + 1));
        return true;
    }
    case 1: {
        const QString path = selectedTemplatePath();
        // No template highlighted: true, with options and panel unchanged.
        if (path.isEmpty())
            return true;
        // Reads the file again into the caller's objects; this can still return false even though
        // the readability check passed earlier.
        return LoadLayoutFile(path, options, panel);
    }
    case 2:
        return GenerateLayout(panel);
    default:
        return false;
    }
}

bool TNewLayoutForm::generatorWithinLimit()
{
    // For example, 100 × 100 = 10000 passes and 100 × 101 = 10100 is refused; the largest product,
    // 100000 × 100000, fits in qint64.
    const qint64 keys = qint64(m_columnsSpin->value()) * m_rowsSpin->value();
    if (keys <= MaxGeneratedKeys)
        return true;
    QMessageBox::warning(this, windowTitle(), QStringLiteral("Es können höchstens 10000 Tasten erzeugt werden."));
    return false;
}

bool TNewLayoutForm::GenerateLayout(TLetterPanel& panel)
{
    if (!generatorWithinLimit())
        return false;
    const int index = m_typeCombo->currentIndex();
    // An index of -1 (no entry) or one beyond the array falls back to ltSimpleKey.
    const TLetterType type =
        index >= 0 && index < int(std::size(generatedTypes)) ? generatedTypes[index].type : ltSimpleKey;
    TLetterLineModel* model = panel.LetterLineModel();
    // The panel's old rows are cleared before any row is added, so with 3 rows of 4 keys AddLine
    // gives the new rows 0, 1 and 2, each holding 4 keys of the chosen type.
    panel.Editing().ClearLayout();
    const int rows = m_rowsSpin->value();
    const int keysPerRow = m_columnsSpin->value();
    for (int r = 0; r < rows; ++r) {
        const int line = model->AddLine();
        for (int k = 0; k < keysPerRow; ++k) {
            // Each key is created with empty arguments; only its type is set afterwards.
            auto key = panel.CreateLetter({}, {}, {}, {});
            key->LetterType = type;
            model->AddLetter(line, std::move(key));
        }
    }
    // The buttons are rebuilt once, after every row is in the model.
    panel.RebuildLetterButtons();
    return true;
}

void TNewLayoutForm::DeleteSelectedTemplate()
{
    const QString path = selectedTemplatePath();
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    const auto answer = QMessageBox::question(
        this,
        windowTitle(),
        QStringLiteral("Wollen Sie die Vorlage \"%1\" wirklich löschen? Sie wird physisch von der Festplatte entfernt.")
            .arg(name),
        QMessageBox::Yes | QMessageBox::No);
    // Any answer but Yes, including closing the box, keeps the file.
    if (answer != QMessageBox::Yes)
        return;
    // The confirmed name inside the templates folder and nothing else (a link goes, not its target).
    if (QFileInfo(path).absoluteDir() == QDir(m_templateDirectory))
        QFile::remove(path);
    // After the refill, clearing the current row and the selection leaves no template highlighted,
    // whether or not the file was removed.
    RefreshTemplateList();
    m_templateList->setCurrentRow(-1);
    m_templateList->clearSelection();
}

} // namespace vexedit
