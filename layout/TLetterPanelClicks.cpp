// TLetterPanel: modifier modes, captions and what a click on a key control does.
#include "layout/TLetterControl.h"
#include "layout/TLetterPanel.h"
#include "layout/TLetterSpeedButton.h"
#include "persistence/UniCodeTools.h"
#include "persistence/Windows1252.h"

#include <QLineEdit>

// Clears the active state of every key button whose key has the given type. Cells that are not
// speed buttons, and buttons without a key, are passed over. The panel's mode flags are left
// alone, so each Set* method pairs this call with the flag it changes.
void TLetterPanel::releaseButtonsOfType(TLetterType type)
{
    for (QWidget* control : m_letterButtons) {
        auto* b = qobject_cast<TLetterSpeedButton*>(control);
        if (b && b->LetterModel() && b->LetterModel()->LetterType == type)
            b->SetActive(false);
    }
}

void TLetterPanel::ReleaseShiftButtons()
{
    releaseButtonsOfType(ltShift);
}

void TLetterPanel::ReleaseControlButtons()
{
    releaseButtonsOfType(ltControl);
}

void TLetterPanel::ReleaseAltLButtons()
{
    releaseButtonsOfType(ltAltL);
}

void TLetterPanel::ReleaseAltRButtons()
{
    releaseButtonsOfType(ltAltR);
}

void TLetterPanel::ReleaseToggleButtons()
{
    releaseButtonsOfType(ltToggle);
}

void TLetterPanel::SetShift(bool on)
{
    // Turning a mode on activates no button, because the modifier button has already flipped
    // itself. Turning it off releases every Shift button, so none keeps its active frame.
    // OnModeChanged fires on each call, even when the flag does not change.
    if (!on)
        ReleaseShiftButtons();
    m_shift = on;
    if (OnModeChanged)
        OnModeChanged(this);
}

void TLetterPanel::SetControl(bool on)
{
    if (!on)
        ReleaseControlButtons();
    m_control = on;
    if (OnModeChanged)
        OnModeChanged(this);
}

void TLetterPanel::SetAltL(bool on)
{
    if (!on)
        ReleaseAltLButtons();
    m_altL = on;
    if (OnModeChanged)
        OnModeChanged(this);
}

void TLetterPanel::SetAltR(bool on)
{
    if (!on)
        ReleaseAltRButtons();
    m_altR = on;
    if (OnModeChanged)
        OnModeChanged(this);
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
    // Decoding stops after kShownCaption characters. When it fails, the same text is shown as
    // written below, with the button's Unicode flag cleared.
    if (notation && TryUnicodeNotationToWideString(text, decoded, kShownCaption)) {
        button.setUniCode(true);
        button.setUniCodeCaption(decoded);
        return;
    }
    button.setUniCode(false);
    const auto shown = static_cast<std::size_t>(kShownCaption);
    // Only the first kShownCaption bytes are converted; shorter text is passed whole.
    button.setCaption(ansiToUnicode(text.size() <= shown ? text : text.substr(0, shown)));
}

} // namespace

void TLetterPanel::RefreshCaptions()
{
    for (QWidget* control : m_letterButtons) {
        auto* b = qobject_cast<TLetterSpeedButton*>(control);
        if (!b || !b->LetterModel())
            continue;
        const TLetterModel& k = *b->LetterModel();
        switch (k.LetterType) {
        case ltSimpleKey:
        case ltMultipleSimpleKeys:
        case ltUniCodeKey:
        case ltMultipleUniCodeKeys: {
            // Shift picks the shifted or the plain caption. AltL, AltR and Control then override
            // in that order, so the last active one wins: Shift with AltR shows AltRCaption, and
            // AltL with Control shows ControlCaption.
            const AnsiString* text = m_shift ? &k.ShiftCaption : &k.Caption;
            if (m_altL || m_altR || m_control) {
                if (m_altL)
                    text = &k.AltLCaption;
                if (m_altR)
                    text = &k.AltRCaption;
                if (m_control)
                    text = &k.ControlCaption;
            }
            // Only the Unicode key types read their caption as notation.
            showCaption(*b, *text, k.LetterType == ltUniCodeKey || k.LetterType == ltMultipleUniCodeKeys);
            break;
        }
        default:
            // Every other key type shows its plain caption, read as notation only when the panel's
            // UniCode option is set.
            showCaption(*b, k.Caption, UniCode);
            break;
        }
    }
}

void TLetterPanel::buttonClicked(TLetterSpeedButton* button, ClickHandler handler)
{
    switch (handler) {
    case ClickHandler::Simple:
        simpleKeyClick(button);
        break;
    case ClickHandler::Control:
        controlKeyClick(button);
        break;
    case ClickHandler::Toggle:
        toggleClick(button);
        break;
    case ClickHandler::ToggleAction:
        toggleActionClick(button);
        break;
    case ClickHandler::Action:
        actionClick(button);
        break;
    }
}

// CurrentText gets the raw value, and the attached line edit gets the converted text at its
// cursor, where it replaces any selection.
void TLetterPanel::addValue(const AnsiString& value)
{
    CurrentText += value;
    if (m_simpleEdit)
        m_simpleEdit->insert(ansiToUnicode(value));
}

void TLetterPanel::simpleKeyClick(TLetterSpeedButton* button)
{
    if (TLetterModel* k = button->LetterModel()) {
        if (OnBeforeLetterClickEx)
            OnBeforeLetterClickEx(this, k, false);
        // Unlike captions, where one modifier wins, each active modifier appends its own value in
        // the order Shift, AltL, AltR, Control. Shift with Control appends ShiftValue and then
        // ControlValue.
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
        if (OnLetterClickEx)
            OnLetterClickEx(this, k, false);
    }
    // OnLetterClick runs even for a button without a key. The Ex events run only with a key and
    // pass false to mark an ordinary key.
    if (OnLetterClick)
        OnLetterClick(this);
}

void TLetterPanel::noneCellClick(TLetterControl* cell)
{
    if (TLetterModel* k = cell->LetterModel()) {
        if (OnLetterNoneClick)
            OnLetterNoneClick(this, k, false);
    }
    if (OnLetterClick)
        OnLetterClick(this);
}

void TLetterPanel::controlKeyClick(TLetterSpeedButton* button)
{
    if (TLetterModel* k = button->LetterModel()) {
        // The Ex events pass true to mark a control key; key types not listed below still raise
        // them but change nothing.
        if (OnBeforeLetterClickEx)
            OnBeforeLetterClickEx(this, k, true);
        switch (k->LetterType) {
        case ltShift:
            // The mode takes the state the button's own click left it in. Captions are refreshed
            // at once, so every key shows its text for the new mode.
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
            if (OnTabClick)
                OnTabClick(this);
            break;
        case ltEnter:
            if (OnEnterClick)
                OnEnterClick(this);
            break;
        case ltBackSpace:
            // CurrentText loses one byte (nothing when empty), apart from what the edit removes.
            // The edit deletes its selection if it has one, else the character before its cursor.
            if (!CurrentText.empty())
                CurrentText.pop_back();
            if (m_simpleEdit) {
                if (m_simpleEdit->hasSelectedText())
                    m_simpleEdit->del();
                else
                    m_simpleEdit->backspace();
            }
            if (OnBackSpaceClick)
                OnBackSpaceClick(this);
            break;
        default:
            break;
        }
        if (OnLetterClickEx)
            OnLetterClickEx(this, k, true);
    }
    if (OnLetterClick)
        OnLetterClick(this);
}

void TLetterPanel::toggleClick(TLetterSpeedButton* button)
{
    // Toggles form one group with at most one on: all are released and the clicked one is turned
    // on only if it was off. With A on, clicking B leaves B on; clicking B again leaves none on.
    // The event reports the final state.
    const bool wasActive = button->Active();
    ReleaseToggleButtons();
    if (!wasActive)
        button->SetActive(true);
    RefreshCaptions();
    if (OnToggleClick)
        OnToggleClick(button, button->LetterModel(), button->Active());
}

void TLetterPanel::toggleActionClick(TLetterSpeedButton* button)
{
    // An action toggle flips on its own; other toggles stay as they are and captions are not
    // refreshed.
    button->SetActive(!button->Active());
    if (OnToggleActionClick)
        OnToggleActionClick(button, button->LetterModel(), button->Active());
}

void TLetterPanel::actionClick(TLetterSpeedButton* button)
{
    if (OnActionButtonClick)
        OnActionButtonClick(this, button->LetterModel(), button);
}

void TLetterPanel::doubleClick(TLetterModel* key)
{
    if (OnLetterDoubleClickEx)
        OnLetterDoubleClickEx(this, key, false);
}
