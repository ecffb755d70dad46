/*
 * Turns clicks on a keyboard panel's key buttons and cells into text and events, and keeps the
 * panel's Shift, AltL, AltR and Control modes. ButtonClicked routes each click by its handler
 * kind. Character keys append the values for the active modes to CurrentText and to the optional
 * line edit. Modifier keys set a mode from the button's Active state and then recaption every
 * built key. RefreshCaptions reads the modes to pick each caption, so the mode setters must run
 * before it. Each event is raised only when a handler is assigned, with the panel as sender except
 * for the two toggle events.
 */
#include "layout/PanelClicks.h"

#include "layout/LetterPanelEvents.h"
#include "layout/LetterPanelOptions.h"
#include "layout/PanelKeyControls.h"
#include "layout/TLetterControl.h"
#include "layout/TLetterModel.h"
#include "layout/TLetterSpeedButton.h"
#include "persistence/UniCodeTools.h"
#include "persistence/Windows1252.h"

#include <QLineEdit>

PanelClicks::PanelClicks(QObject& panel,
                         PanelKeyControls& controls,
                         const LetterPanelOptions& options,
                         const LetterPanelEvents& events)
    : m_panel(panel)
    , m_controls(controls)
    , m_options(options)
    , m_events(events)
{}

void PanelClicks::releaseButtonsOfType(TLetterType type)
{
    // Skips built controls that are not speed buttons, as well as buttons without a key model.
    for (QWidget* control : m_controls.Built()) {
        auto* b = qobject_cast<TLetterSpeedButton*>(control);
        if (b && b->LetterModel() && b->LetterModel()->LetterType == type)
            b->SetActive(false);
    }
}

void PanelClicks::ReleaseShiftButtons()
{
    releaseButtonsOfType(ltShift);
}

void PanelClicks::ReleaseControlButtons()
{
    releaseButtonsOfType(ltControl);
}

void PanelClicks::ReleaseAltLButtons()
{
    releaseButtonsOfType(ltAltL);
}

void PanelClicks::ReleaseAltRButtons()
{
    releaseButtonsOfType(ltAltR);
}

void PanelClicks::ReleaseToggleButtons()
{
    releaseButtonsOfType(ltToggle);
}

void PanelClicks::modeChanged()
{
    if (m_events.OnModeChanged)
        m_events.OnModeChanged(&m_panel);
}

void PanelClicks::SetShift(bool on)
{
    // Buttons are released only when the mode turns off. OnModeChanged fires on every call, even
    // when the value does not change.
    if (!on)
        ReleaseShiftButtons();
    m_shift = on;
    modeChanged();
}

void PanelClicks::SetControl(bool on)
{
    if (!on)
        ReleaseControlButtons();
    m_control = on;
    modeChanged();
}

void PanelClicks::SetAltL(bool on)
{
    if (!on)
        ReleaseAltLButtons();
    m_altL = on;
    modeChanged();
}

void PanelClicks::SetAltR(bool on)
{
    if (!on)
        ReleaseAltRButtons();
    m_altR = on;
    modeChanged();
}

namespace {

// A key shows its caption cut after MaxDrawnCaption characters; one character more tells it to add
// the ellipsis. Only that much is converted, so that a caption of megabytes is not copied and converted
// whole for every key on every mode change.
constexpr qsizetype kShownCaption = TKwSpeedButton::MaxDrawnCaption + 1;

// A caption that is not valid notation is shown as it is written; it must not stop the other keys from
// being captioned or the layout from loading.
void showCaption(TLetterSpeedButton& button, const AnsiString& text, bool notation)
{
    QString decoded;
    // Decoding stops after kShownCaption characters. On invalid notation the raw text is shown
    // instead, so one bad key does not stop the others.
    if (notation && TryUnicodeNotationToWideString(text, decoded, kShownCaption)) {
        button.setUniCode(true);
        button.setUniCodeCaption(decoded);
        return;
    }
    button.setUniCode(false);
    const auto shown = static_cast<std::size_t>(kShownCaption);
    // Cuts the bytes to kShownCaption before converting; shorter text is converted whole.
    button.setCaption(ansiToUnicode(text.size() <= shown ? text : text.substr(0, shown)));
}

} // namespace

void PanelClicks::RefreshCaptions()
{
    for (QWidget* control : m_controls.Built()) {
        auto* b = qobject_cast<TLetterSpeedButton*>(control);
        if (!b || !b->LetterModel())
            continue;
        const TLetterModel& k = *b->LetterModel();
        switch (k.LetterType) {
        case ltSimpleKey:
        case ltMultipleSimpleKeys:
        case ltUniCodeKey:
        case ltMultipleUniCodeKeys: {
            // Later checks override earlier ones, so the priority is Control, then AltR, then
            // AltL, then Shift, then plain. With Shift and AltR both on, AltRCaption is shown.
            const AnsiString* text = m_shift ? &k.ShiftCaption : &k.Caption;
            if (m_altL || m_altR || m_control) {
                if (m_altL)
                    text = &k.AltLCaption;
                if (m_altR)
                    text = &k.AltRCaption;
                if (m_control)
                    text = &k.ControlCaption;
            }
            showCaption(*b, *text, k.LetterType == ltUniCodeKey || k.LetterType == ltMultipleUniCodeKeys);
            break;
        }
        default:
            // Non-character keys always show their plain caption, and it is decoded as notation
            // only when the panel's UniCode option is set.
            showCaption(*b, k.Caption, m_options.UniCode);
            break;
        }
    }
}

void PanelClicks::ButtonClicked(TLetterSpeedButton* button, KeyClickHandler handler)
{
    switch (handler) {
    case KeyClickHandler::Simple:
        simpleKeyClick(button);
        break;
    case KeyClickHandler::Control:
        controlKeyClick(button);
        break;
    case KeyClickHandler::Toggle:
        toggleClick(button);
        break;
    case KeyClickHandler::ToggleAction:
        toggleActionClick(button);
        break;
    case KeyClickHandler::Action:
        actionClick(button);
        break;
    }
}

void PanelClicks::addValue(const AnsiString& value)
{
    CurrentText += value;
    // CurrentText keeps the ANSI bytes. The line edit gets the converted text, and
    // QLineEdit::insert replaces any selection.
    if (m_simpleEdit)
        m_simpleEdit->insert(ansiToUnicode(value));
}

void PanelClicks::simpleKeyClick(TLetterSpeedButton* button)
{
    if (TLetterModel* k = button->LetterModel()) {
        if (m_events.OnBeforeLetterClickEx)
            m_events.OnBeforeLetterClickEx(&m_panel, k, false);
        // Unlike captions, values are appended for every active mode. With Shift and AltR on,
        // ShiftValue and then AltRValue are added.
        if (m_shift || m_altL || m_altR || m_control) {
            if (m_shift)
                addValue(k->ShiftValue);
            if (m_altL)
                addValue(k->AltLValue);
            if (m_altR)
                addValue(k->AltRValue);
            if (m_control)
                addValue(k->ControlValue);
        } else {
            addValue(k->LetterValue);
        }
        if (m_events.OnLetterClickEx)
            m_events.OnLetterClickEx(&m_panel, k, false);
    }
    // Raised even when the button has no key model.
    if (m_events.OnLetterClick)
        m_events.OnLetterClick(&m_panel);
}

// Clicks on cells, which are not key buttons. OnLetterNoneClick gets the cell's model, and
// OnLetterClick always follows.
void PanelClicks::CellClicked(TLetterControl* cell)
{
    if (TLetterModel* k = cell->LetterModel()) {
        if (m_events.OnLetterNoneClick)
            m_events.OnLetterNoneClick(&m_panel, k, false);
    }
    if (m_events.OnLetterClick)
        m_events.OnLetterClick(&m_panel);
}

void PanelClicks::controlKeyClick(TLetterSpeedButton* button)
{
    if (TLetterModel* k = button->LetterModel()) {
        if (m_events.OnBeforeLetterClickEx)
            m_events.OnBeforeLetterClickEx(&m_panel, k, true);
        switch (k->LetterType) {
        case ltShift:
            // The button's current Active state becomes the mode, and the captions are refreshed
            // so that keys show the matching state.
            SetShift(button->Active());
            RefreshCaptions();
            break;
        case ltAltL:
            SetAltL(button->Active());
            RefreshCaptions();
            break;
        case ltAltR:
            SetAltR(button->Active());
            RefreshCaptions();
            break;
        case ltControl:
            SetControl(button->Active());
            RefreshCaptions();
            break;
        case ltTab:
            if (m_events.OnTabClick)
                m_events.OnTabClick(&m_panel);
            break;
        case ltEnter:
            if (m_events.OnEnterClick)
                m_events.OnEnterClick(&m_panel);
            break;
        case ltBackSpace:
            // Removes one byte from CurrentText. The line edit deletes its selection if there is
            // one, otherwise the character before the cursor.
            if (!CurrentText.empty())
                CurrentText.pop_back();
            if (m_simpleEdit) {
                if (m_simpleEdit->hasSelectedText())
                    m_simpleEdit->del();
                else
                    m_simpleEdit->backspace();
            }
            if (m_events.OnBackSpaceClick)
                m_events.OnBackSpaceClick(&m_panel);
            break;
        default:
            break;
        }
        // Both Ex events pass true as controlButton for these keys.
        if (m_events.OnLetterClickEx)
            m_events.OnLetterClickEx(&m_panel, k, true);
    }
    if (m_events.OnLetterClick)
        m_events.OnLetterClick(&m_panel);
}

void PanelClicks::toggleClick(TLetterSpeedButton* button)
{
    const bool wasActive = button->Active();
    // Toggle keys behave like radio buttons: all are released, then the clicked one is set again
    // unless it was already active. Clicking the active toggle therefore leaves none active.
    ReleaseToggleButtons();
    if (!wasActive)
        button->SetActive(true);
    RefreshCaptions();
    if (m_events.OnToggleClick)
        m_events.OnToggleClick(button, button->LetterModel(), button->Active());
}

void PanelClicks::toggleActionClick(TLetterSpeedButton* button)
{
    // Toggle-action keys flip on their own, without releasing the others.
    button->SetActive(!button->Active());
    if (m_events.OnToggleActionClick)
        m_events.OnToggleActionClick(button, button->LetterModel(), button->Active());
}

void PanelClicks::actionClick(TLetterSpeedButton* button)
{
    if (m_events.OnActionButtonClick)
        m_events.OnActionButtonClick(&m_panel, button->LetterModel(), button);
}

// Only raises the event; the panel's text and modes stay as they are.
void PanelClicks::DoubleClicked(TLetterModel* key)
{
    if (m_events.OnLetterDoubleClickEx)
        m_events.OnLetterDoubleClickEx(&m_panel, key, false);
}
