// TLetterPanel: the panel's parts made and wired, and its operations handed to them.
#include "layout/TLetterPanel.h"

#include "layout/ColorConversion.h"
#include "layout/PanelClicks.h"
#include "layout/PanelEditing.h"
#include "layout/PanelKeyControls.h"
#include "layout/PanelLayoutText.h"
#include "layout/PanelStyles.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

// The model is made first, and each part then receives references to the parts made before it. The
// key controls serve clicks, editing and styles, and styles serve the layout text, so the order of
// these lines matters. Members are destroyed in reverse order, which leaves the model for last.
TLetterPanel::TLetterPanel(QWidget* parent)
    : QWidget(parent)
    , m_model(std::make_unique<TLetterLineModel>())
{
    // Clicking the panel or its keys does not take keyboard focus, which stays on the widget that
    // had it.
    setFocusPolicy(Qt::NoFocus);
    m_keyControls = std::make_unique<PanelKeyControls>(*this, *m_model, *this, *this);
    m_clicks = std::make_unique<PanelClicks>(*this, *m_keyControls, *this, *this);
    m_editing = std::make_unique<PanelEditing>(*this, *m_model, *m_keyControls, *this);
    m_styles = std::make_unique<PanelStyles>(*this, *m_model, *m_keyControls, *m_editing, *this);
    m_layoutText = std::make_unique<PanelLayoutText>(*m_model, *m_keyControls, *this, *m_styles, *this);

    // Key controls report clicks only through these callbacks, which hand them to PanelClicks. The
    // captured pointer is valid while the panel holds m_clicks.
    PanelClicks* clicks = m_clicks.get();
    m_keyControls->onButtonClicked = [clicks](TLetterSpeedButton* button, KeyClickHandler handler) {
        clicks->ButtonClicked(button, handler);
    };
    m_keyControls->onCellClicked = [clicks](TLetterControl* cell) {
        clicks->CellClicked(cell);
    };
    m_keyControls->onDoubleClicked = [clicks](TLetterModel* key) {
        clicks->DoubleClicked(key);
    };
    // Captions are refreshed for the current modes before the signal, so listeners find the new
    // controls already captioned.
    m_keyControls->onBuilt = [this] {
        RefreshCaptions();
        emit letterButtonsBuilt();
    };
    // The font is set before the layout of the current style is generated, so a new panel starts
    // with keys.
    setFont(DefaultFont());
    BuildStyleLayout();
}

TLetterPanel::~TLetterPanel() = default;

QFont TLetterPanel::DefaultFont()
{
    // A fontconfig alias that every Linux desktop resolves, in a size that stays readable on keys.
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSize(10);
    return font;
}

const std::vector<QWidget*>& TLetterPanel::LetterButtons() const
{
    return m_keyControls->Controls();
}

bool TLetterPanel::LetterButtonsOutOfDate() const
{
    return m_keyControls->OutOfDate();
}

TLetterPanelStyle TLetterPanel::Style() const
{
    return m_styles->Style();
}

void TLetterPanel::SetStyle(TLetterPanelStyle style)
{
    m_styles->SetStyle(style);
}

bool TLetterPanel::Shift() const
{
    return m_clicks->Shift();
}

void TLetterPanel::SetShift(bool on)
{
    m_clicks->SetShift(on);
}

bool TLetterPanel::Control() const
{
    return m_clicks->Control();
}

void TLetterPanel::SetControl(bool on)
{
    m_clicks->SetControl(on);
}

bool TLetterPanel::AltL() const
{
    return m_clicks->AltL();
}

void TLetterPanel::SetAltL(bool on)
{
    m_clicks->SetAltL(on);
}

bool TLetterPanel::AltR() const
{
    return m_clicks->AltR();
}

void TLetterPanel::SetAltR(bool on)
{
    m_clicks->SetAltR(on);
}

QLineEdit* TLetterPanel::SimpleEdit() const
{
    return m_clicks->SimpleEdit();
}

void TLetterPanel::SetSimpleEdit(QLineEdit* edit)
{
    m_clicks->SetSimpleEdit(edit);
}

const AnsiString& TLetterPanel::CurrentText() const
{
    return m_clicks->CurrentText;
}

void TLetterPanel::SetCurrentText(const AnsiString& text)
{
    m_clicks->CurrentText = text;
}

void TLetterPanel::SetKeyboardLayoutFilename(const QString& fileName)
{
    // Controls are cleared before the layout is regenerated, so that no control shows a key the
    // regeneration frees; they are rebuilt afterwards.
    m_keyboardLayoutFilename = fileName;
    ClearLetterButtons();
    BuildStyleLayout();
    RebuildLetterButtons();
}

void TLetterPanel::Loaded()
{
    // Everything but the Unicode mark, which stays the layout's own.
    const bool uniCode = m_model->UniCode;
    copyOptionsTo(*m_model);
    m_model->UniCode = uniCode;
}

void TLetterPanel::Update()
{
    // This schedules a repaint of the panel background; the captions are refreshed directly.
    update();
    RefreshCaptions();
}

void TLetterPanel::RebuildLetterButtons()
{
    m_keyControls->Rebuild();
}

void TLetterPanel::ClearLetterButtons()
{
    m_keyControls->Clear();
}

void TLetterPanel::RefreshCaptions()
{
    m_clicks->RefreshCaptions();
}

void TLetterPanel::ReleaseShiftButtons()
{
    m_clicks->ReleaseShiftButtons();
}

void TLetterPanel::ReleaseControlButtons()
{
    m_clicks->ReleaseControlButtons();
}

void TLetterPanel::ReleaseAltLButtons()
{
    m_clicks->ReleaseAltLButtons();
}

void TLetterPanel::ReleaseAltRButtons()
{
    m_clicks->ReleaseAltRButtons();
}

void TLetterPanel::ReleaseToggleButtons()
{
    m_clicks->ReleaseToggleButtons();
}

void TLetterPanel::MoveLetterBefore(TLetterModel* letter, TLetterModel* target)
{
    m_editing->MoveLetterBefore(letter, target);
}

void TLetterPanel::MoveLetterAfter(TLetterModel* letter, TLetterModel* target)
{
    m_editing->MoveLetterAfter(letter, target);
}

void TLetterPanel::SwapLetters(TLetterModel* a, TLetterModel* b)
{
    m_editing->SwapLetters(a, b);
}

void TLetterPanel::DeleteLetter(TLetterModel* letter)
{
    m_editing->DeleteLetter(letter);
}

void TLetterPanel::DeleteLine(int row)
{
    m_editing->DeleteLine(row);
}

QWidget* TLetterPanel::FindLetterButton(const TLetterModel* letter) const
{
    return m_keyControls->FindLetterButton(letter);
}

std::unique_ptr<TLetterModel> TLetterPanel::CreateLetter(const AnsiString& letter,
                                                         const AnsiString& shiftLetter,
                                                         const AnsiString& altRLetter,
                                                         const AnsiString& altLLetter) const
{
    return m_editing->CreateLetter(letter, shiftLetter, altRLetter, altLLetter);
}

std::unique_ptr<TLetterModel>
TLetterPanel::CreateCaptionLetter(const AnsiString& caption, const AnsiString& value, TLetterType letterType) const
{
    return m_editing->CreateCaptionLetter(caption, value, letterType);
}

std::unique_ptr<TLetterModel> TLetterPanel::CreateKeyCodeLetter(const AnsiString& caption, int virtualKeyCode) const
{
    return m_editing->CreateKeyCodeLetter(caption, virtualKeyCode);
}

std::unique_ptr<TLetterModel> TLetterPanel::CreateGlyphKeyCodeLetter(int virtualKeyCode, int glyphIndex) const
{
    return m_editing->CreateGlyphKeyCodeLetter(virtualKeyCode, glyphIndex);
}

void TLetterPanel::ApplyFontToLetters(const QFont* font)
{
    m_editing->ApplyFontToLetters(font);
}

void TLetterPanel::BuildStyleLayout()
{
    m_styles->BuildStyleLayout();
}

void TLetterPanel::BuildStandardGerman()
{
    m_styles->Install(lpsStandardGerman);
}

void TLetterPanel::BuildStandardUK()
{
    m_styles->Install(lpsStandardUK);
}

void TLetterPanel::BuildStandardUS()
{
    m_styles->Install(lpsStandardUS);
}

void TLetterPanel::BuildStandardFrench()
{
    m_styles->Install(lpsStandardFrench);
}

bool TLetterPanel::SaveLayoutToStream(TClassSaveStream& stream, QString* error)
{
    return m_layoutText->SaveLayoutToStream(stream, error);
}

bool TLetterPanel::LoadLayoutFromStream(TClassSaveStream& stream)
{
    return m_layoutText->LoadLayoutFromStream(stream);
}

bool TLetterPanel::LoadLayoutFromFile(const QString& fileName)
{
    return m_layoutText->LoadLayoutFromFile(fileName);
}

bool TLetterPanel::SaveLayoutToFile(const QString& fileName, QString* error)
{
    return m_layoutText->SaveLayoutToFile(fileName, error);
}

void TLetterPanel::colorChanged()
{
    // Only the background depends on Color, so a repaint is enough.
    update();
}

void TLetterPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The key controls lay their rows out again for the new size.
    m_keyControls->Resized();
}

void TLetterPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Controls marked out of date while hidden get built through this call.
    m_keyControls->Shown();
}

void TLetterPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The panel paints only its background, converting Color through the palette; the key controls
    // paint themselves.
    p.fillRect(rect(), colorFromTColor(Color(), palette()));
}

void TLetterPanel::forwardMouseEvent(QMouseEvent* event)
{
    // A release goes to the widget that received the forwarded press, even if the cursor has left
    // it. Any other event goes to the child under the cursor. The stored target changes only on
    // press and release, so a double click leaves it as it was.
    QWidget* target = event->type() == QEvent::MouseButtonRelease ? m_forwardedPressTarget.data()
                                                                  : childAt(event->position().toPoint());
    if (event->type() == QEvent::MouseButtonRelease)
        m_forwardedPressTarget = nullptr;
    else if (event->type() == QEvent::MouseButtonPress)
        m_forwardedPressTarget = target;
    // The QPointer is nil when the press target was destroyed meanwhile, or when the cursor is
    // over no child; then nothing is sent.
    if (!target)
        return;
    // Only the local position is mapped into the target's coordinates; the scene and global
    // positions, buttons and modifiers are copied unchanged.
    QMouseEvent forwarded(event->type(),
                          target->mapFrom(this, event->position()),
                          event->scenePosition(),
                          event->globalPosition(),
                          event->button(),
                          event->buttons(),
                          event->modifiers(),
                          event->pointingDevice());
    QCoreApplication::sendEvent(target, &forwarded);
}

void TLetterPanel::mousePressEvent(QMouseEvent* event)
{
    // The keys are built from the event loop right after the window is shown; a click that gets
    // there first builds them and goes to its key. The panel keeps the mouse until the release.
    if (m_keyControls->OutOfDate()) {
        // Called for its side effect of building the controls, so that childAt finds the control
        // under the cursor; the return value is not used.
        m_keyControls->Controls();
        forwardMouseEvent(event);
        return;
    }
    QWidget::mousePressEvent(event);
}

void TLetterPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release is forwarded only after a forwarded press; any other release gets the default
    // handling.
    if (m_forwardedPressTarget) {
        forwardMouseEvent(event);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TLetterPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // While a forwarded press is pending, a double click goes to the child under the cursor in the
    // same way.
    if (m_forwardedPressTarget) {
        forwardMouseEvent(event);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}
