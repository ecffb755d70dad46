#include "layout/PanelKeyControls.h"

#include "layout/KeyControl.h"
#include "layout/LetterPanelEvents.h"
#include "layout/LetterPanelOptions.h"
#include "layout/TLetterControl.h"
#include "layout/TLetterLineModel.h"
#include "layout/TLetterSpeedButton.h"
#include "persistence/Windows1252.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// The key a control shows; nil for a detached control and for nil.
TLetterModel* letterModelOf(QWidget* control)
{
    const KeyControl* keyControl = KeyControl::of(control);
    return keyControl ? keyControl->LetterModel() : nullptr;
}

// Takes the key away from a control, which then no longer reaches it.
void detachControl(QWidget* control)
{
    if (KeyControl* keyControl = KeyControl::of(control))
        keyControl->SetLetterModel(nullptr);
}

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

// A control's rectangle in widget coordinates; sizes below 0 become 0.
QRect clampedRect(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height)
{
    auto fit = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 24), 1 << 24));
    };
    return QRect(fit(left), fit(top), std::max(0, fit(width)), std::max(0, fit(height)));
}

} // namespace

KeyClickHandler clickHandlerFor(TLetterType type)
{
    switch (type) {
    case ltNone:
    case ltSimpleKey:
    case ltSpace:
        return KeyClickHandler::Simple;
    case ltAction:
        return KeyClickHandler::Action;
    case ltToggleAction:
        return KeyClickHandler::ToggleAction;
    case ltToggle:
        return KeyClickHandler::Toggle;
    default:
        return KeyClickHandler::Control;
    }
}

PanelKeyControls::PanelKeyControls(QWidget& panel,
                                   TLetterLineModel& model,
                                   const LetterPanelOptions& options,
                                   const LetterPanelEvents& events)
    : m_panel(panel)
    , m_model(model)
    , m_options(options)
    , m_events(events)
    , m_keyArea(new QWidget(&panel))
{
    m_keyArea->setObjectName(QStringLiteral("keyArea"));
    m_keyArea->setFocusPolicy(Qt::NoFocus);
    m_model.OnBeforeFree = [this](TListList*, TObject* item) {
        detachControlsOf(item);
    };
}

PanelKeyControls::~PanelKeyControls()
{
    // The controls are children of the panel: QWidget deletes them after the panel's parts are gone.
    // Until then none may reach a key or a part of the panel.
    for (QWidget* control : m_controls) {
        control->disconnect(m_keyArea);
        detachControl(control);
    }
    m_controls.clear();
    // The layout frees its keys after this: nothing is left to detach then.
    m_model.OnBeforeFree = nullptr;
}

void PanelKeyControls::Retire(std::unique_ptr<TLetterModel> key)
{
    if (!key)
        return;
    key->Lines = nullptr;
    m_retired.push_back(std::move(key));
}

void PanelKeyControls::RetireAll()
{
    for (auto& key : m_model.TakeAllLetters())
        Retire(std::move(key));
}

void PanelKeyControls::releaseRetired()
{
    if (m_retired.empty())
        return;
    auto* holder = new RetiredLetters(std::move(m_retired));
    m_retired.clear();
    holder->deleteLater();
}

void PanelKeyControls::detachControlsOf(const TObject* key)
{
    if (!key)
        return;
    for (QWidget* control : m_controls) {
        if (letterModelOf(control) == key)
            detachControl(control);
    }
}

void PanelKeyControls::Resized()
{
    m_keyArea->setGeometry(m_panel.rect());
    if (m_buildPosted)
        m_outOfDate = true;
    else
        Rebuild();
}

void PanelKeyControls::Shown()
{
    if (!m_outOfDate || m_buildPosted)
        return;
    // Built from the event loop: a window being shown is mapped first, with the panel's colour, and
    // filled right after (the panel has its final size by then).
    m_buildPosted = true;
    QMetaObject::invokeMethod(
        &m_panel,
        [this] {
            m_buildPosted = false;
            if (m_panel.isVisible() && m_outOfDate)
                build();
        },
        Qt::QueuedConnection);
}

const std::vector<QWidget*>& PanelKeyControls::Controls()
{
    // The controls are the panel's state as others see it: asking for them builds them.
    if (m_outOfDate)
        build();
    return m_controls;
}

void PanelKeyControls::discard(QWidget* control)
{
    // The control may be the one whose click is being handled right now (a key that switches the
    // layout): it is detached at once and deleted when control returns to the event loop. It stays a
    // child of the panel until then: taking it out of the window walks the window's whole focus chain,
    // which for thousands of keys costs more than everything else of a rebuild.
    control->disconnect(m_keyArea);
    detachControl(control);
    control->hide();
    control->deleteLater();
}

void PanelKeyControls::Clear()
{
    // Front to back: each control is then near the front of the panel's children when it is deleted,
    // which Qt finds and takes out at once.
    for (QWidget* control : m_controls) {
        if (control)
            discard(control);
    }
    m_controls.clear();
    m_looks.clear();
    m_outOfDate = false;
    releaseRetired();
}

void PanelKeyControls::Rebuild()
{
    if (m_model.LineCount() == 0)
        return;
    if (m_panel.isVisible() && !m_buildPosted) {
        build();
        return;
    }
    // Built when shown. The old controls go now: none may show or click a key that left the layout.
    Clear();
    m_outOfDate = true;
}

QWidget* PanelKeyControls::FindLetterButton(const TLetterModel* key)
{
    if (!key)
        return nullptr;
    int index, row;
    m_model.FindLetter(key, index, row);
    if (row < 0)
        return nullptr;
    std::size_t position = static_cast<std::size_t>(index);
    for (int r = 0; r < row; ++r)
        position += static_cast<std::size_t>(m_model.LetterCount(r));
    const std::vector<QWidget*>& controls = Controls();
    return position < controls.size() ? controls[position] : nullptr;
}

void PanelKeyControls::MarkLetter(const TLetterModel* key, bool active)
{
    if (!key)
        return;
    // By its place in the layout when the controls match the layout, else by the key it shows.
    KeyControl* control = KeyControl::of(FindLetterButton(key));
    if (!control || control->LetterModel() != key) {
        control = nullptr;
        for (QWidget* built : m_controls) {
            if (letterModelOf(built) == key) {
                control = KeyControl::of(built);
                break;
            }
        }
    }
    if (control)
        control->SetActive(active);
}

PanelKeyControls::ControlLook PanelKeyControls::lookOf(const TLetterModel& key) const
{
    ControlLook look;
    look.cell = key.LetterType == ltNone;
    look.handler = clickHandlerFor(key.LetterType);
    look.color = key.Color;
    look.letterColor = key.LetterColor;
    look.font = letterFont(key, m_panel.font());
    look.glyphIndex = key.InternalGlyphIndex;
    if (key.InternalGlyphIndex >= 0) {
        look.glyphSize = key.InternalGlyphSize;
        look.imageList16 = m_options.ImageList16();
        look.imageList32 = m_options.ImageList32();
    }
    if (look.cell) {
        // A cell never draws its caption; like a key button it is handed no more of it than a key draws,
        // whatever length the layout gives it.
        const auto shown = static_cast<std::size_t>(TKwSpeedButton::MaxDrawnCaption + 1);
        look.caption = ansiToUnicode(key.Caption.size() > shown ? key.Caption.substr(0, shown) : key.Caption);
    } else {
        look.uniCode = m_options.UniCode;
        look.transparent = m_options.Transparent;
        look.clickButtons = m_options.ClickButtons();
        if (key.LetterType == ltToggle || key.LetterType == ltToggleAction) {
            const TColor c =
                key.LetterType == ltToggle ? m_options.ActiveColorToggle() : m_options.ActiveColorToggleAction();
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

QWidget* PanelKeyControls::createControl(TLetterModel* key, const ControlLook& look)
{
    if (look.cell) {
        auto* cell = new TLetterControl(m_keyArea);
        QObject::connect(cell, &TLetterControl::doubleClicked, m_keyArea, [this, cell] {
            if (onDoubleClicked)
                onDoubleClicked(cell->LetterModel());
        });
        QObject::connect(cell, &TLetterControl::clicked, m_keyArea, [this, cell] {
            if (onCellClicked)
                onCellClicked(cell);
        });
        cell->SetLetterModel(key);
        return cell;
    }
    auto* button = new TLetterSpeedButton(m_keyArea);
    const KeyClickHandler handler = look.handler;
    QObject::connect(button, &TKwSpeedButton::clicked, m_keyArea, [this, button, handler] {
        if (onButtonClicked)
            onButtonClicked(button, handler);
    });
    QObject::connect(button, &TKwSpeedButton::doubleClicked, m_keyArea, [this, button] {
        if (onDoubleClicked)
            onDoubleClicked(button->LetterModel());
    });
    button->SetLetterModel(key);
    return button;
}

void PanelKeyControls::makeUp(QWidget* control, TLetterModel& key, ControlLook& look)
{
    if (key.InternalGlyphIndex >= 0)
        RenderBuiltinPicture(key, m_options.ImageList16(), m_options.ImageList32());
    if (auto* cell = qobject_cast<TLetterControl*>(control)) {
        // The built-in picture is rendered into the key but a cell does not show it.
        cell->SetCaption(look.caption);
        cell->setFont(look.font);
        cell->SetColor(key.Color);
        cell->SetFontColor(key.LetterColor);
    } else if (auto* button = qobject_cast<TLetterSpeedButton*>(control)) {
        button->setUniCode(m_options.UniCode);
        button->setTransparent(m_options.Transparent);
        button->setFont(look.font);
        if (key.LetterType == ltToggle || key.LetterType == ltToggleAction)
            button->SetActiveColor(look.activeColor);
        button->setClickButtons(m_options.ClickButtons());
        button->setColor(key.Color);
        button->setFontColor(key.LetterColor);
        button->setGlyph(key.LetterGlyph() ? key.LetterGlyph()->Image() : QImage());
    }
    look.glyph = key.LetterGlyph();
    look.glyphImage = look.glyph ? look.glyph->Image().cacheKey() : 0;
}

void PanelKeyControls::build()
{
    m_outOfDate = false;
    const int rows = m_model.LineCount();
    if (rows == 0)
        return;
    const int clientWidth = m_panel.width();
    const int clientHeight = m_panel.height();
    const int rowHeight = static_cast<int>(std::trunc(static_cast<double>(clientHeight) / rows));
    const std::int64_t marginLeft = m_options.MarginLeft;
    const std::int64_t marginTop = m_options.MarginTop;
    const std::int64_t marginWidth = m_options.MarginWidth;
    const std::int64_t marginHeight = m_options.MarginHeight;

    // The controls built before, by the key they show. A key's control may serve it again.
    std::unordered_map<const TLetterModel*, std::size_t> built;
    built.reserve(m_controls.size());
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (const TLetterModel* key = letterModelOf(m_controls[i]))
            built.emplace(key, i);
    }
    // Many new controls (a layout loaded or generated) are made on the hidden key area and shown with
    // it; a few (an edit) one by one.
    std::size_t newControls = 0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < m_model.LetterCount(i); ++j)
            newControls += built.count(m_model.GetLetter(i, j)) == 0 ? 1 : 0;
    }
    constexpr std::size_t kShownOneByOne = 32;
    const bool showTogether = newControls > kShownOneByOne && m_keyArea->isVisible();
    if (showTogether)
        m_keyArea->hide();
    std::vector<bool> reused(m_controls.size(), false);
    std::vector<QWidget*> controls;
    std::vector<ControlLook> looks;

    for (int i = 0; i < rows; ++i) {
        const int count = m_model.LetterCount(i);
        // 64-bit sums: widths come from layout files and may be any integer.
        std::int64_t sum = 0;
        for (int j = 0; j < count; ++j) {
            const std::int64_t scale = m_model.GetLetter(i, j)->WidthScale;
            sum += scale > 0 ? scale : 1;
        }
        // Halves round to the even integer (602 / 4 gives 150, 606 / 4 gives 152).
        const std::int64_t unit =
            sum > 0 ? static_cast<std::int64_t>(std::nearbyint(static_cast<double>(clientWidth) / sum)) : 0;
        std::int64_t x = 0;
        for (int j = 0; j < count; ++j) {
            TLetterModel* key = m_model.GetLetter(i, j);
            std::int64_t w = key->WidthScale * unit - marginWidth - marginLeft;
            std::int64_t h = rowHeight - marginHeight - marginTop;
            const std::int64_t left = x + marginLeft;
            const std::int64_t top = static_cast<std::int64_t>(i) * rowHeight + marginTop;
            x += key->WidthScale * unit;
            if (j == count - 1)
                w = clientWidth - left - marginWidth;
            if (i == rows - 1)
                h = clientHeight - top - marginHeight;
            const QRect bounds = clampedRect(left, top, w, h);

            ControlLook look = lookOf(*key);
            QWidget* control = nullptr;
            const auto found = built.find(key);
            if (found != built.end() && !reused[found->second]) {
                const ControlLook& before = m_looks[found->second];
                // The same kind of control with the same click handler serves the key again.
                if (before.cell == look.cell && before.handler == look.handler) {
                    control = m_controls[found->second];
                    reused[found->second] = true;
                    if (look == before)
                        look = before;
                    else
                        makeUp(control, *key, look);
                    // As a new control: not marked (the editor marks its active key again).
                    if (KeyControl* keyControl = KeyControl::of(control); keyControl && keyControl->Active())
                        keyControl->SetActive(false);
                    control->setGeometry(bounds);
                }
            }
            if (!control) {
                control = createControl(key, look);
                control->setGeometry(bounds);
                makeUp(control, *key, look);
                if (m_events.OnCreateLetterButton) {
                    if (auto* button = qobject_cast<TLetterSpeedButton*>(control))
                        m_events.OnCreateLetterButton(&m_panel, button);
                    else
                        m_events.OnCreateLetterButton(control, nullptr);
                }
                control->show();
            }
            controls.push_back(control);
            looks.push_back(std::move(look));
        }
    }
    // The controls of keys that left the layout go, front to back (see Clear).
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (!reused[i] && m_controls[i])
            discard(m_controls[i]);
    }
    if (showTogether)
        m_keyArea->show();
    m_controls = std::move(controls);
    m_looks = std::move(looks);
    releaseRetired();
    if (onBuilt)
        onBuilt();
}
