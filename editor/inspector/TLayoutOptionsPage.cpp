/*
 * Builds the layout options page as a grid of controls inside a scroll area and wires each control
 * so that a user change writes one field of the panel's line model or of the option block, then
 * hands the model's options to the panel and rebuilds its key controls. Two flags guard that round
 * trip: m_updatingOptions is set while ShowValues fills the controls, so the change signals this
 * raises write nothing, and m_applyingChange is set while change() runs, so a refill prompted by
 * the announcement leaves the controls as the user has them. With no panel or no option block
 * every path returns early.
 */
#include "editor/inspector/TLayoutOptionsPage.h"

#include "common/WheelNeedsFocus.h"
#include "editor/inspector/LayoutOptionsMapping.h"
#include "editor/inspector/TColorBox.h"
#include "layout/ColorConversion.h"
#include "layout/TLetterPanel.h"
#include "layout/TOXLayoutOptionContainer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace vexedit {

namespace {

// Upper bound of the margin spins. A stored margin above it is shown clamped, and because filling
// runs with m_updatingOptions set, the clamped value is not written back.
constexpr int kMaxMargin = 10000;

// Each margin spin gets the range 0 to kMaxMargin and an object name by which it can be found.
QSpinBox* marginSpin(QWidget* parent, const char* name)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(0, kMaxMargin);
    return spin;
}

QCheckBox* check(QWidget* parent, const char* name, const char* text)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TLayoutOptionsPage::TLayoutOptionsPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LayoutOptionsSheet"));
    // QColorDialog::getColor returns an invalid colour when the user cancels; that becomes
    // nullopt, which chooseColor treats as no change.
    ChooseColor = [this](TColor current) -> std::optional<TColor> {
        const QColor chosen = QColorDialog::getColor(colorFromTColor(current, palette()), this);
        if (!chosen.isValid())
            return std::nullopt;
        return tColorFromQColor(chosen);
    };
    // guardControlsOf runs after buildControls, so the controls it is to guard already exist.
    buildControls();
    WheelNeedsFocus::guardControlsOf(this);
}

TLayoutOptionsPage::~TLayoutOptionsPage() = default;

void TLayoutOptionsPage::buildControls()
{
    auto* grid = new QGridLayout;
    int row = 0;
    // Captures row by reference: it puts the label on the current row, so it must be called before
    // the addWidget that ends the row with row++.
    const auto label = [&](const char* text) {
        grid->addWidget(new QLabel(QString::fromUtf8(text), this), row, 0);
    };

    label("Hintergrundfarbe: ");
    m_colorBox = new TColorBox(this);
    m_colorBox->setObjectName(QStringLiteral("BKColorBox"));
    m_colorButton = new QToolButton(this);
    m_colorButton->setObjectName(QStringLiteral("BKColorButton"));
    m_colorButton->setText(QStringLiteral("..."));
    m_colorButton->setAutoRaise(true);
    grid->addWidget(m_colorBox, row, 1);
    grid->addWidget(m_colorButton, row++, 2);

    m_marginLeftSpin = marginSpin(this, "MarginLeftSpin");
    m_marginWidthSpin = marginSpin(this, "MarginWidthSpin");
    m_marginTopSpin = marginSpin(this, "MarginTopSpin");
    m_marginHeightSpin = marginSpin(this, "MarginHeightSpin");
    label("Abstand links:");
    grid->addWidget(m_marginLeftSpin, row++, 1);
    label("Abstand rechts:");
    grid->addWidget(m_marginWidthSpin, row++, 1);
    label("Abstand oben:");
    grid->addWidget(m_marginTopSpin, row++, 1);
    label("Abstand unten:");
    grid->addWidget(m_marginHeightSpin, row++, 1);

    label("Seitenverhältnis:");
    m_ratioEdit = new QLineEdit(QStringLiteral("0"), this);
    m_ratioEdit->setObjectName(QStringLiteral("AspectRationEdit"));
    m_ratioButton = new QToolButton(this);
    m_ratioButton->setObjectName(QStringLiteral("AspectRatioButton"));
    m_ratioButton->setText(QStringLiteral("="));
    m_ratioButton->setToolTip(QStringLiteral("Seitenverhältnis des Layouts übernehmen"));
    m_ratioButton->setAutoRaise(true);
    grid->addWidget(m_ratioEdit, row, 1);
    grid->addWidget(m_ratioButton, row++, 2);
    m_ratioMessage = new QLabel(this);
    m_ratioMessage->setObjectName(QStringLiteral("AspectRatioMessageLabel"));
    // Hidden until ratioEdited finds text that is no number.
    m_ratioMessage->setStyleSheet(QStringLiteral("color: #C00000"));
    m_ratioMessage->hide();
    // Spans columns 1 and 2, under both the edit and its button.
    grid->addWidget(m_ratioMessage, row++, 1, 1, 2);

    label("Bildschirmposition:");
    m_alignmentBox = new QComboBox(this);
    m_alignmentBox->setObjectName(QStringLiteral("ScreenAlignmentComboBox"));
    // The entries are matched to alignments by position through ScreenAlignmentIndex and
    // ScreenAlignmentOfIndex, so their order must agree with those functions.
    m_alignmentBox->addItems({QStringLiteral("keine vorgegebene Position"),
                              QStringLiteral("linker Bildschirmrand"),
                              QStringLiteral("rechter Bildschirmrand"),
                              QStringLiteral("oberer Bildschirmrand"),
                              QStringLiteral("unterer Bildschirmrand")});
    grid->addWidget(m_alignmentBox, row++, 1);

    m_autoFillCheck = check(this, "AutoFillCheckBox", "automatisches Füllen leerer Tastenwerte");
    m_autoUpperCaseCheck = check(this, "AutoUpperCaseCheckBox", "automatische Großbuchstaben anzeigen");
    m_uniCodeCheck = check(this, "UniCodeCheckBox", "UniCode-Unterstützung aktivieren");
    m_transparentCheck = check(this, "TransparentCheckBox", "Tastenhintergrund transparent");
    m_appBarCheck = check(this, "ActAsApplicationBarCheckBox", "Verhalten einer Application-Bar");
    // Each check box gets a row of its own across all three columns.
    for (QCheckBox* box : {m_autoFillCheck, m_autoUpperCaseCheck, m_uniCodeCheck, m_transparentCheck, m_appBarCheck})
        grid->addWidget(box, row++, 0, 1, 3);

    grid->setColumnStretch(1, 1);
    // The controls lie on a page that scrolls when the window is too low for them: the wheel scrolls it
    // where it is turned over a control without the focus, and the window never grows to fit them.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("LayoutOptionsContent"));
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addLayout(grid);
    contentLayout->addStretch(1);
    auto* scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("LayoutOptionsScrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scrollArea);

    // Yields nil without a panel; the writers call it only inside change(), which has already
    // returned when m_panel is nil.
    const auto model = [this] {
        return m_panel ? m_panel->LetterLineModel() : nullptr;
    };
    // A pointer to member lets one lambda serve all four margins. valueChanged also fires when
    // ShowValues sets a value; change() then writes nothing because m_updatingOptions is set.
    const auto spinChange = [this, model](QSpinBox* spin, std::int32_t TLetterLineModel::*field) {
        connect(spin, &QSpinBox::valueChanged, this, [this, model, field](int value) {
            change([&] {
                model()->*field = value;
            });
        });
    };
    spinChange(m_marginLeftSpin, &TLetterLineModel::MarginLeft);
    spinChange(m_marginWidthSpin, &TLetterLineModel::MarginWidth);
    spinChange(m_marginTopSpin, &TLetterLineModel::MarginTop);
    spinChange(m_marginHeightSpin, &TLetterLineModel::MarginHeight);
    // Uses clicked, which Qt raises only for the user's action and not for setChecked, so filling
    // the page never writes through this path.
    const auto checkChange = [this, model](QCheckBox* box, bool TLetterLineModel::*field) {
        connect(box, &QCheckBox::clicked, this, [this, model, field](bool on) {
            change([&] {
                model()->*field = on;
            });
        });
    };
    checkChange(m_autoFillCheck, &TLetterLineModel::AutoFill);
    checkChange(m_autoUpperCaseCheck, &TLetterLineModel::AutoUpperCaption);
    checkChange(m_uniCodeCheck, &TLetterLineModel::UniCode);
    checkChange(m_transparentCheck, &TLetterLineModel::Transparent);
    // The application-bar switch belongs to the option block, not to the line model, so it does
    // not go through checkChange.
    connect(m_appBarCheck, &QCheckBox::clicked, this, [this](bool on) {
        change([&] {
            m_options->ActAsApplicationBar = on;
        });
    });
    // currentIndexChanged also fires from setCurrentIndex in ShowValues; the m_updatingOptions
    // check in change() keeps that from writing.
    connect(m_alignmentBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        change([&] {
            m_options->Align = ScreenAlignmentOfIndex(index);
        });
    });
    connect(m_colorBox, &TColorBox::selectedChanged, this, &TLayoutOptionsPage::colorChosenInList);
    connect(m_colorButton, &QToolButton::clicked, this, &TLayoutOptionsPage::chooseColor);
    // textChanged fires on every keystroke and on setText; the edit's own filter catches focus
    // loss and Escape, and Enter goes to ApplyPendingInput.
    connect(m_ratioEdit, &QLineEdit::textChanged, this, &TLayoutOptionsPage::ratioEdited);
    connect(m_ratioEdit, &QLineEdit::returnPressed, this, &TLayoutOptionsPage::ApplyPendingInput);
    m_ratioEdit->installEventFilter(this);
    connect(m_ratioButton, &QToolButton::clicked, this, &TLayoutOptionsPage::measurePanel);
}

void TLayoutOptionsPage::SetDocument(TLetterPanel* panel, TOXLayoutOptionContainer* options)
{
    // Only stores the pointers; nothing is shown until ShowLayoutOptions or ShowValues runs.
    m_panel = panel;
    m_options = options;
}

void TLayoutOptionsPage::ShowLayoutOptions()
{
    if (!m_panel || !m_options)
        return;
    // Unlike ApplyLayoutOptions, this does not emit layoutOptionsApplied: showing the page does
    // not count as a change.
    ShowValues();
    // The panel keeps its own copy of the options and writes that copy when the layout is saved: every
    // option, AutoUpperCaption included, must reach it.
    m_panel->takeOptionsFrom(*m_panel->LetterLineModel());
    m_panel->RebuildLetterButtons();
}

void TLayoutOptionsPage::ShowValues()
{
    // The ratio being typed stays as typed: filling it would put back the ratio stored so far.
    if (!m_panel || !m_options || m_applyingChange)
        return;
    const TLetterLineModel& model = *m_panel->LetterLineModel();
    // While set, every change signal raised by the setters below reaches change() and is dropped
    // there.
    m_updatingOptions = true;
    m_alignmentBox->setCurrentIndex(ScreenAlignmentIndex(m_options->Align));
    m_appBarCheck->setChecked(m_options->ActAsApplicationBar);
    m_autoFillCheck->setChecked(model.AutoFill);
    m_autoUpperCaseCheck->setChecked(model.AutoUpperCaption);
    m_uniCodeCheck->setChecked(model.UniCode);
    m_transparentCheck->setChecked(model.Transparent);
    // The selection and the painted fill are set together; colorFromTColor resolves the stored
    // colour against this page's palette.
    m_colorBox->SetSelected(model.BackgroundColor);
    paintColorBox(colorFromTColor(model.BackgroundColor, palette()));
    m_marginLeftSpin->setValue(model.MarginLeft);
    m_marginWidthSpin->setValue(model.MarginWidth);
    m_marginTopSpin->setValue(model.MarginTop);
    m_marginHeightSpin->setValue(model.MarginHeight);
    m_ratioEdit->setText(FormatAspectRatio(m_options->AspectRatio));
    // The text just filled is a stored number, so any earlier complaint no longer applies.
    m_ratioMessage->hide();
    m_updatingOptions = false;
}

void TLayoutOptionsPage::ApplyLayoutOptions()
{
    if (!m_panel || !m_options)
        return;
    m_panel->takeOptionsFrom(*m_panel->LetterLineModel());
    m_panel->RebuildLetterButtons();
    // Emitted after the rebuild. When it comes from change(), m_applyingChange is still true, so a
    // ShowValues called from a listener returns without touching the controls.
    emit layoutOptionsApplied();
}

void TLayoutOptionsPage::change(const std::function<void()>& write)
{
    if (m_updatingOptions || !m_panel || !m_options)
        return;
    // The rollback resets the flag when the scope ends, including when write() or
    // ApplyLayoutOptions throws. For example, typing 1.5 stores 1.5, applies it, emits, and a
    // ShowValues reached from that emit leaves the edit holding the typed text and its cursor.
    const QScopedValueRollback applying(m_applyingChange, true);
    write();
    ApplyLayoutOptions();
}

void TLayoutOptionsPage::colorChosenInList(TColor color)
{
    // Picking from the list resets the box's fill to white, whereas chooseColor paints the chosen
    // colour. The paint happens even when change() then writes nothing.
    paintColorBox(Qt::white);
    change([&] {
        m_panel->LetterLineModel()->BackgroundColor = color;
    });
}

void TLayoutOptionsPage::chooseColor()
{
    // ChooseColor is a public member and may have been cleared; the button then does nothing.
    if (!ChooseColor)
        return;
    const std::optional<TColor> chosen = ChooseColor(m_colorBox->Selected());
    if (!chosen)
        return;
    // The box shows the dialog's colour before the model gets it, so the list and the model agree
    // once change() has run.
    m_colorBox->SetSelected(*chosen);
    paintColorBox(colorFromTColor(*chosen, palette()));
    change([&] {
        m_panel->LetterLineModel()->BackgroundColor = *chosen;
    });
}

void TLayoutOptionsPage::ratioEdited(const QString& text)
{
    // Runs for every text change, including setText from ShowValues and ApplyPendingInput; the
    // parse result alone decides whether the complaint is shown.
    const std::optional<float> ratio = ParseAspectRatio(text);
    // For example, text that does not parse shows the complaint and leaves the stored ratio as it
    // was; the text itself stays in the edit.
    if (!ratio) {
        // Shown beside the edit rather than in a message box: this runs on every keystroke.
        m_ratioMessage->setText(QStringLiteral("bitte geben Sie eine gültige Zahl ein."));
        m_ratioMessage->show();
        return;
    }
    m_ratioMessage->hide();
    // Filling the page shows the ratio rounded to three decimals; storing that would change the layout
    // by merely looking at it.
    change([&] {
        m_options->AspectRatio = *ratio;
    });
}

void TLayoutOptionsPage::ApplyPendingInput()
{
    // Parsable text has already been stored by ratioEdited, so there is nothing to put back.
    if (!m_options || ParseAspectRatio(m_ratioEdit->text()))
        return;
    // The complaint stays beside the edit: it tells why the edit went back.
    const bool complained = !m_ratioMessage->isHidden();
    // Keeps the restoring setText from writing the formatted ratio into the option block through
    // change().
    m_updatingOptions = true;
    m_ratioEdit->setText(FormatAspectRatio(m_options->AspectRatio));
    m_updatingOptions = false;
    m_ratioMessage->setVisible(complained);
}

bool TLayoutOptionsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ratioEdit) {
        // The edit's own context menu takes the focus for a while: that is no leaving.
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            ApplyPendingInput();
        // Escape puts the stored ratio back only when the text is no number; a number has already
        // been stored.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ApplyPendingInput();
    }
    // The filter only observes: the base result is returned, so the edit still receives the focus
    // and key events.
    return QWidget::eventFilter(watched, event);
}

void TLayoutOptionsPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Runs after the base handling, so text left in the ratio edit is put back whenever the page
    // goes out of view.
    ApplyPendingInput();
}

void TLayoutOptionsPage::measurePanel()
{
    // contentsRect excludes the frame; both checks keep the division below from using a height of
    // zero.
    if (!m_panel || m_panel->height() <= 0)
        return;
    const QRect client = m_panel->contentsRect();
    if (client.height() <= 0)
        return;
    // A panel area of 800 by 200 gives 4.0, formatted the way the edit shows ratios.
    const QString text = FormatAspectRatio(static_cast<double>(client.width()) / client.height());
    // setText with the same text changes nothing, so ratioEdited would not run. For example, a
    // stored 1.7777 is shown as 1.778, and a 1600 by 900 panel also formats to 1.778; calling
    // ratioEdited directly stores that 1.778.
    if (text == m_ratioEdit->text())
        ratioEdited(text); // the stored ratio may still differ from the one shown
    else
        m_ratioEdit->setText(text);
}

void TLayoutOptionsPage::paintColorBox(const QColor& color)
{
    // Works on a copy of the box's palette and sets it back, so all roles other than these two
    // keep their values.
    QPalette p = m_colorBox->palette();
    p.setColor(QPalette::Button, color);
    p.setColor(QPalette::Base, color);
    m_colorBox->setPalette(p);
}

} // namespace vexedit
