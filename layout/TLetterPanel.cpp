// TLetterPanel: construction, options and the building and placing of the key controls.
#include "layout/TLetterPanel.h"

#include "layout/ColorConversion.h"
#include "layout/TLetterControl.h"
#include "layout/TLetterSpeedButton.h"
#include "persistence/Windows1252.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <unordered_map>

TLetterPanel::TLetterPanel(QWidget* parent)
    : QWidget(parent)
    , m_model(std::make_unique<TLetterLineModel>())
{
    setFocusPolicy(Qt::NoFocus);
    m_keyArea = new QWidget(this);
    m_keyArea->setObjectName(QStringLiteral("keyArea"));
    m_keyArea->setFocusPolicy(Qt::NoFocus);
    setFont(DefaultFont());
    m_model->OnBeforeFree = [this](TListList*, TObject* item) {
        detachControlsOf(item);
    };
    BuildStyleLayout();
}

void TLetterPanel::retireLetter(std::unique_ptr<TLetterModel> key)
{
    if (!key)
        return;
    key->Lines = nullptr;
    m_retiredLetters.push_back(std::move(key));
}

void TLetterPanel::retireAllLetters()
{
    for (auto& key : m_model->TakeAllLetters())
        retireLetter(std::move(key));
}

namespace {

// The key a key control shows: key buttons and cells are different widgets with the same property.
TLetterModel* letterModelOf(const QWidget* control)
{
    if (auto* b = qobject_cast<const TLetterSpeedButton*>(control))
        return b->LetterModel();
    if (auto* c = qobject_cast<const TLetterControl*>(control))
        return c->LetterModel();
    return nullptr;
}

// Takes the key away from a control, which then no longer reaches it.
void detachControl(QWidget* control)
{
    if (auto* b = qobject_cast<TLetterSpeedButton*>(control))
        b->SetLetterModel(nullptr);
    else if (auto* c = qobject_cast<TLetterControl*>(control))
        c->SetLetterModel(nullptr);
}

} // namespace

void TLetterPanel::detachControlsOf(const TObject* key)
{
    if (!key)
        return;
    for (QWidget* control : m_letterButtons) {
        if (letterModelOf(control) == key)
            detachControl(control);
    }
}

TLetterPanel::~TLetterPanel()
{
    // The controls are children: QWidget deletes them right after this destructor. Until then none
    // may reach a key, and the layout goes with m_model.
    for (QWidget* control : m_letterButtons) {
        control->disconnect(this);
        detachControl(control);
    }
    m_letterButtons.clear();
    // The layout frees its keys after this body: nothing is left to detach then.
    m_model->OnBeforeFree = nullptr;
}

QFont TLetterPanel::DefaultFont()
{
    // A fontconfig alias that every Linux desktop resolves, in a size that stays readable on keys.
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSize(10);
    return font;
}

void TLetterPanel::SetColor(TColor color)
{
    m_color = color;
    update();
}

void TLetterPanel::SetStyle(TLetterPanelStyle style)
{
    m_style = style;
    BuildStyleLayout();
}

void TLetterPanel::SetKeyboardLayoutFilename(const QString& fileName)
{
    m_keyboardLayoutFilename = fileName;
    ClearLetterButtons();
    BuildStyleLayout();
    RebuildLetterButtons();
}

void TLetterPanel::Loaded()
{
    m_model->AutoFill = AutoFill;
    m_model->AutoUpperCaption = AutoUpperCaption;
    m_model->Transparent = Transparent;
    m_model->BackgroundColor = m_color;
    m_model->MarginLeft = MarginLeft;
    m_model->MarginTop = MarginTop;
    m_model->MarginWidth = MarginWidth;
    m_model->MarginHeight = MarginHeight;
}

void TLetterPanel::Update()
{
    update();
    RefreshCaptions();
}

void TLetterPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_keyArea->setGeometry(rect());
    if (m_buildPosted)
        m_lettersOutOfDate = true;
    else
        RebuildLetterButtons();
}

void TLetterPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_lettersOutOfDate || m_buildPosted)
        return;
    // Built from the event loop: a window being shown is mapped first, with the panel's colour, and
    // filled right after (the panel has its final size by then).
    m_buildPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_buildPosted = false;
            if (isVisible())
                ensureLetterButtons();
        },
        Qt::QueuedConnection);
}

const std::vector<QWidget*>& TLetterPanel::LetterButtons() const
{
    // The controls are the panel's state as others see it: asking for them builds them.
    const_cast<TLetterPanel*>(this)->ensureLetterButtons();
    return m_letterButtons;
}

void TLetterPanel::ensureLetterButtons()
{
    if (m_lettersOutOfDate)
        buildLetterButtons();
}

void TLetterPanel::forwardMouseEvent(QMouseEvent* event)
{
    QWidget* target = event->type() == QEvent::MouseButtonRelease ? m_forwardedPressTarget.data()
                                                                  : childAt(event->position().toPoint());
    if (event->type() == QEvent::MouseButtonRelease)
        m_forwardedPressTarget = nullptr;
    else if (event->type() == QEvent::MouseButtonPress)
        m_forwardedPressTarget = target;
    if (!target)
        return;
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
    if (m_lettersOutOfDate) {
        buildLetterButtons();
        forwardMouseEvent(event);
        return;
    }
    QWidget::mousePressEvent(event);
}

void TLetterPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_forwardedPressTarget) {
        forwardMouseEvent(event);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TLetterPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_forwardedPressTarget) {
        forwardMouseEvent(event);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TLetterPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), colorFromTColor(m_color, palette()));
}

namespace {

// Keeps keys alive until control returns to the event loop, like the controls deleted with them.
class RetiredLetters : public QObject
{
public:
    explicit RetiredLetters(std::vector<std::unique_ptr<TLetterModel>> keys)
        : m_keys(std::move(keys))
    {}

private:
    std::vector<std::unique_ptr<TLetterModel>> m_keys;
};

} // namespace

void TLetterPanel::discardControl(QWidget* control)
{
    // The control may be the one whose click is being handled right now (a key that switches the
    // layout): it is detached at once and deleted when control returns to the event loop. It stays a
    // child of the panel until then: taking it out of the window walks the window's whole focus chain,
    // which for thousands of keys costs more than everything else of a rebuild.
    detachControl(control);
    control->hide();
    control->deleteLater();
}

void TLetterPanel::ClearLetterButtons()
{
    // Front to back: each control is then near the front of the panel's children when it is deleted,
    // which Qt finds and takes out at once.
    for (QWidget* control : m_letterButtons) {
        if (control) {
            control->disconnect(this);
            discardControl(control);
        }
    }
    m_letterButtons.clear();
    m_controlLooks.clear();
    m_lettersOutOfDate = false;
    if (!m_retiredLetters.empty()) {
        auto* holder = new RetiredLetters(std::move(m_retiredLetters));
        m_retiredLetters.clear();
        holder->deleteLater();
    }
}

namespace {

// A control's rectangle in widget coordinates; sizes below 0 become 0.
QRect clampedRect(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height)
{
    auto fit = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 24), 1 << 24));
    };
    return QRect(fit(left), fit(top), std::max(0, fit(width)), std::max(0, fit(height)));
}

} // namespace

TLetterPanel::ClickHandler TLetterPanel::handlerFor(TLetterType type)
{
    switch (type) {
    case ltNone:
    case ltSimpleKey:
    case ltSpace:
        return ClickHandler::Simple;
    case ltAction:
        return ClickHandler::Action;
    case ltToggleAction:
        return ClickHandler::ToggleAction;
    case ltToggle:
        return ClickHandler::Toggle;
    default:
        return ClickHandler::Control;
    }
}

void TLetterPanel::RebuildLetterButtons()
{
    if (m_model->LineCount() == 0)
        return;
    if (isVisible() && !m_buildPosted) {
        buildLetterButtons();
        return;
    }
    // Built when shown. The old controls go now: none may show or click a key that left the layout.
    ClearLetterButtons();
    m_lettersOutOfDate = true;
}

TLetterPanel::ControlLook TLetterPanel::lookOf(const TLetterModel& key) const
{
    ControlLook look;
    look.cell = key.LetterType == ltNone;
    look.handler = handlerFor(key.LetterType);
    look.color = key.Color;
    look.letterColor = key.LetterColor;
    look.font = letterFont(key, font());
    look.glyphIndex = key.InternalGlyphIndex;
    if (key.InternalGlyphIndex >= 0) {
        look.glyphSize = key.InternalGlyphSize;
        look.imageList16 = m_imageList16;
        look.imageList32 = m_imageList32;
    }
    if (look.cell) {
        look.caption = ansiToUnicode(key.Caption);
    } else {
        look.uniCode = UniCode;
        look.transparent = Transparent;
        look.clickButtons = m_clickButtons;
        if (key.LetterType == ltToggle || key.LetterType == ltToggleAction) {
            const TColor c = key.LetterType == ltToggle ? m_activeColorToggle : m_activeColorToggleAction;
            // clNone: the button's own initial colour, the button face.
            look.activeColor = c == clNone ? clBtnFace : c;
        }
    }
    // The picture is the one the key has now: another bitmap, or one drawn anew, makes up the control
    // again.
    look.glyph = key.LetterGlyph();
    look.glyphImage = look.glyph ? look.glyph->Image().cacheKey() : 0;
    return look;
}

QWidget* TLetterPanel::createControl(TLetterModel* key, const ControlLook& look)
{
    if (look.cell) {
        auto* cell = new TLetterControl(m_keyArea);
        connect(cell, &TLetterControl::doubleClicked, this, [this, cell] {
            doubleClick(cell->LetterModel());
        });
        connect(cell, &TLetterControl::clicked, this, [this, cell] {
            noneCellClick(cell);
        });
        cell->SetLetterModel(key);
        return cell;
    }
    auto* button = new TLetterSpeedButton(m_keyArea);
    const ClickHandler handler = look.handler;
    connect(button, &TKwSpeedButton::clicked, this, [this, button, handler] {
        buttonClicked(button, handler);
    });
    connect(button, &TKwSpeedButton::doubleClicked, this, [this, button] {
        doubleClick(button->LetterModel());
    });
    button->SetLetterModel(key);
    return button;
}

void TLetterPanel::makeUp(QWidget* control, TLetterModel& key, ControlLook& look)
{
    if (key.InternalGlyphIndex >= 0)
        RenderBuiltinPicture(key, m_imageList16, m_imageList32);
    if (auto* cell = qobject_cast<TLetterControl*>(control)) {
        // The built-in picture is rendered into the key but a cell does not show it.
        cell->SetCaption(look.caption);
        cell->setFont(look.font);
        cell->SetColor(key.Color);
        cell->SetFontColor(key.LetterColor);
    } else if (auto* button = qobject_cast<TLetterSpeedButton*>(control)) {
        button->setUniCode(UniCode);
        button->setTransparent(Transparent);
        button->setFont(look.font);
        if (key.LetterType == ltToggle || key.LetterType == ltToggleAction)
            button->SetActiveColor(look.activeColor);
        button->setClickButtons(m_clickButtons);
        button->setColor(key.Color);
        button->setFontColor(key.LetterColor);
        button->setGlyph(key.LetterGlyph() ? key.LetterGlyph()->Image() : QImage());
    }
    look.glyph = key.LetterGlyph();
    look.glyphImage = look.glyph ? look.glyph->Image().cacheKey() : 0;
}

void TLetterPanel::buildLetterButtons()
{
    m_lettersOutOfDate = false;
    const int rows = m_model->LineCount();
    if (rows == 0)
        return;
    const int clientWidth = width();
    const int clientHeight = height();
    const int rowHeight = static_cast<int>(std::trunc(static_cast<double>(clientHeight) / rows));

    // The controls built before, by the key they show. A key's control may serve it again.
    std::unordered_map<const TLetterModel*, std::size_t> built;
    built.reserve(m_letterButtons.size());
    for (std::size_t i = 0; i < m_letterButtons.size(); ++i) {
        if (const TLetterModel* key = letterModelOf(m_letterButtons[i]))
            built.emplace(key, i);
    }
    // Many new controls (a layout loaded or generated) are made on the hidden key area and shown with
    // it; a few (an edit) one by one.
    std::size_t newControls = 0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < m_model->LetterCount(i); ++j)
            newControls += built.count(m_model->GetLetter(i, j)) == 0 ? 1 : 0;
    }
    constexpr std::size_t kShownOneByOne = 32;
    const bool showTogether = newControls > kShownOneByOne && m_keyArea->isVisible();
    if (showTogether)
        m_keyArea->hide();
    std::vector<bool> reused(m_letterButtons.size(), false);
    std::vector<QWidget*> controls;
    std::vector<ControlLook> looks;

    for (int i = 0; i < rows; ++i) {
        const int count = m_model->LetterCount(i);
        // 64-bit sums: widths come from layout files and may be any integer.
        std::int64_t sum = 0;
        for (int j = 0; j < count; ++j) {
            const std::int64_t scale = m_model->GetLetter(i, j)->WidthScale;
            sum += scale > 0 ? scale : 1;
        }
        // Halves round to the even integer (602 / 4 gives 150, 606 / 4 gives 152).
        const std::int64_t unit =
            sum > 0 ? static_cast<std::int64_t>(std::nearbyint(static_cast<double>(clientWidth) / sum)) : 0;
        std::int64_t x = 0;
        for (int j = 0; j < count; ++j) {
            TLetterModel* key = m_model->GetLetter(i, j);
            std::int64_t w = key->WidthScale * unit - MarginWidth - MarginLeft;
            std::int64_t h = rowHeight - MarginHeight - MarginTop;
            const std::int64_t left = x + MarginLeft;
            const std::int64_t top = static_cast<std::int64_t>(i) * rowHeight + MarginTop;
            x += key->WidthScale * unit;
            if (j == count - 1)
                w = clientWidth - left - MarginWidth;
            if (i == rows - 1)
                h = clientHeight - top - MarginHeight;
            const QRect bounds = clampedRect(left, top, w, h);

            ControlLook look = lookOf(*key);
            QWidget* control = nullptr;
            const auto found = built.find(key);
            if (found != built.end() && !reused[found->second]) {
                const ControlLook& before = m_controlLooks[found->second];
                // The same kind of control with the same click handler serves the key again.
                if (before.cell == look.cell && before.handler == look.handler) {
                    control = m_letterButtons[found->second];
                    reused[found->second] = true;
                    if (look == before)
                        look = before;
                    else
                        makeUp(control, *key, look);
                    // As a new control: not marked (the editor marks its active key again).
                    if (auto* button = qobject_cast<TLetterSpeedButton*>(control); button && button->Active())
                        button->SetActive(false);
                    else if (auto* cell = qobject_cast<TLetterControl*>(control); cell && cell->Active())
                        cell->SetActive(false);
                    control->setGeometry(bounds);
                }
            }
            if (!control) {
                control = createControl(key, look);
                control->setGeometry(bounds);
                makeUp(control, *key, look);
                if (OnCreateLetterButton) {
                    if (auto* button = qobject_cast<TLetterSpeedButton*>(control))
                        OnCreateLetterButton(this, button);
                    else
                        OnCreateLetterButton(control, nullptr);
                }
                control->show();
            }
            controls.push_back(control);
            looks.push_back(std::move(look));
        }
    }
    // The controls of keys that left the layout go, front to back (see ClearLetterButtons).
    for (std::size_t i = 0; i < m_letterButtons.size(); ++i) {
        if (!reused[i] && m_letterButtons[i]) {
            m_letterButtons[i]->disconnect(this);
            discardControl(m_letterButtons[i]);
        }
    }
    if (showTogether)
        m_keyArea->show();
    m_letterButtons = std::move(controls);
    m_controlLooks = std::move(looks);
    if (!m_retiredLetters.empty()) {
        auto* holder = new RetiredLetters(std::move(m_retiredLetters));
        m_retiredLetters.clear();
        holder->deleteLater();
    }
    RefreshCaptions();
    emit letterButtonsBuilt();
}
