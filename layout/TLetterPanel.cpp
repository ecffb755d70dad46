// TLetterPanel: construction, options and the building and placing of the key controls.
#include "layout/TLetterPanel.h"

#include "layout/ColorConversion.h"
#include "layout/TLetterControl.h"
#include "layout/TLetterSpeedButton.h"
#include "persistence/Windows1252.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>

TLetterPanel::TLetterPanel(QWidget* parent)
    : QWidget(parent)
    , m_model(std::make_unique<TLetterLineModel>())
{
    setFocusPolicy(Qt::NoFocus);
    setFont(DefaultFont());
    BuildStyleLayout();
}

TLetterPanel::~TLetterPanel()
{
    // The controls are children: QWidget deletes them right after this destructor. Until then none
    // may reach a key, and the layout goes with m_model.
    for (QWidget* control : m_letterButtons) {
        control->disconnect(this);
        if (auto* b = qobject_cast<TLetterSpeedButton*>(control))
            b->SetLetterModel(nullptr);
        else if (auto* c = qobject_cast<TLetterControl*>(control))
            c->SetLetterModel(nullptr);
    }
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
    RebuildLetterButtons();
}

void TLetterPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), colorFromTColor(m_color, palette()));
}

void TLetterPanel::ClearLetterButtons()
{
    ++m_buttonGeneration;
    for (auto it = m_letterButtons.rbegin(); it != m_letterButtons.rend(); ++it) {
        QWidget* control = *it;
        if (!control)
            continue;
        // The control may be the one whose click is being handled right now (a key that switches the
        // layout): it is detached at once and deleted when control returns to the event loop.
        control->disconnect(this);
        if (auto* b = qobject_cast<TLetterSpeedButton*>(control))
            b->SetLetterModel(nullptr);
        else if (auto* c = qobject_cast<TLetterControl*>(control))
            c->SetLetterModel(nullptr);
        control->hide();
        control->setParent(nullptr);
        control->deleteLater();
    }
    m_letterButtons.clear();
    m_retiredLetters.clear();
}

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
    const int rows = m_model->LineCount();
    if (rows == 0)
        return;
    const int clientWidth = width();
    const int clientHeight = height();
    const int rowHeight = static_cast<int>(std::trunc(static_cast<double>(clientHeight) / rows));
    ClearLetterButtons();

    for (int i = 0; i < rows; ++i) {
        const int count = m_model->LetterCount(i);
        int sum = 0;
        for (int j = 0; j < count; ++j) {
            const int scale = m_model->GetLetter(i, j)->WidthScale;
            sum += scale > 0 ? scale : 1;
        }
        // Halves round to the even integer (602 / 4 gives 150, 606 / 4 gives 152).
        const int unit = sum > 0 ? static_cast<int>(std::nearbyint(static_cast<double>(clientWidth) / sum)) : 0;
        int x = 0;
        for (int j = 0; j < count; ++j) {
            TLetterModel* key = m_model->GetLetter(i, j);
            int w = key->WidthScale * unit - MarginWidth - MarginLeft;
            int h = rowHeight - MarginHeight - MarginTop;
            const int left = x + MarginLeft;
            const int top = i * rowHeight + MarginTop;
            x += key->WidthScale * unit;
            if (j == count - 1)
                w = clientWidth - left - MarginWidth;
            if (i == rows - 1)
                h = clientHeight - top - MarginHeight;

            if (key->LetterType == ltNone) {
                auto* cell = new TLetterControl(this);
                cell->SetCaption(ansiToUnicode(key->Caption));
                cell->setFont(letterFont(*key, font()));
                connect(cell, &TLetterControl::doubleClicked, this, [this, cell] {
                    doubleClick(cell->LetterModel());
                });
                cell->SetLetterModel(key);
                cell->setGeometry(left, top, std::max(0, w), std::max(0, h));
                cell->SetColor(key->Color);
                cell->SetFontColor(key->LetterColor);
                connect(cell, &TLetterControl::clicked, this, [this, cell] {
                    noneCellClick(cell);
                });
                if (key->InternalGlyphIndex >= 0)
                    RenderBuiltinPicture(*key, m_imageList16, m_imageList32);
                if (OnCreateLetterButton)
                    OnCreateLetterButton(cell, nullptr);
                m_letterButtons.push_back(cell);
                cell->show();
                continue;
            }

            auto* button = new TLetterSpeedButton(this);
            button->setUniCode(UniCode);
            button->setTransparent(Transparent);
            button->setFont(letterFont(*key, font()));
            const ClickHandler handler = handlerFor(key->LetterType);
            connect(button, &TKwSpeedButton::clicked, this, [this, button, handler] {
                buttonClicked(button, handler);
            });
            if (key->LetterType == ltToggle || key->LetterType == ltToggleAction) {
                const TColor c = key->LetterType == ltToggle ? m_activeColorToggle : m_activeColorToggleAction;
                button->SetActiveColor(c == clNone ? button->color() : c);
            }
            button->setClickButtons(m_clickButtons);
            connect(button, &TKwSpeedButton::doubleClicked, this, [this, button] {
                doubleClick(button->LetterModel());
            });
            button->SetLetterModel(key);
            button->setGeometry(left, top, std::max(0, w), std::max(0, h));
            button->setColor(key->Color);
            button->setFontColor(key->LetterColor);
            if (key->InternalGlyphIndex >= 0)
                RenderBuiltinPicture(*key, m_imageList16, m_imageList32);
            if (key->LetterGlyph())
                button->setGlyph(key->LetterGlyph()->Image());
            if (OnCreateLetterButton)
                OnCreateLetterButton(this, button);
            m_letterButtons.push_back(button);
            button->show();
        }
    }
    RefreshCaptions();
}
