#pragma once

#include "layout/LetterPanelBasic.h"
#include "persistence/StandardTypes.h"

#include <QLineEdit>
#include <QPointer>

class LetterPanelOptions;
class PanelKeyControls;
class QObject;
class TLetterControl;
class TLetterModel;
class TLetterSpeedButton;
enum class KeyClickHandler;
struct LetterPanelEvents;

// What a click on a key control of a keyboard panel does: the four modifier modes (Shift, Control,
// left Alt, right Alt) with the captions they choose, the text typed so far (CurrentText, and the
// SimpleEdit when there is one), and the panel's click events in their fixed order. The panel itself
// sends no key strokes: its users act on the events.
class PanelClicks
{
public:
    // panel: the sender of the events.
    PanelClicks(QObject& panel,
                PanelKeyControls& controls,
                const LetterPanelOptions& options,
                const LetterPanelEvents& events);

    // Assigning a mode releases the buttons of its type when it goes off, stores it and raises
    // OnModeChanged, also when it did not change. The captions follow at the next RefreshCaptions.
    bool Shift() const
    {
        return m_shift;
    }
    void SetShift(bool on);
    bool Control() const
    {
        return m_control;
    }
    void SetControl(bool on);
    bool AltL() const
    {
        return m_altL;
    }
    void SetAltL(bool on);
    bool AltR() const
    {
        return m_altR;
    }
    void SetAltR(bool on);

    QLineEdit* SimpleEdit() const
    {
        return m_simpleEdit;
    }
    void SetSimpleEdit(QLineEdit* edit)
    {
        m_simpleEdit = edit;
    }
    AnsiString CurrentText;

    // Gives every key button the caption of its key for the current modes.
    void RefreshCaptions();
    void ReleaseShiftButtons();
    void ReleaseControlButtons();
    void ReleaseAltLButtons();
    void ReleaseAltRButtons();
    void ReleaseToggleButtons();

    // A click on a key button with the handler it was built with, on a cell, and a double click on
    // any key control.
    void ButtonClicked(TLetterSpeedButton* button, KeyClickHandler handler);
    void CellClicked(TLetterControl* cell);
    void DoubleClicked(TLetterModel* key);

private:
    void simpleKeyClick(TLetterSpeedButton* button);
    void controlKeyClick(TLetterSpeedButton* button);
    void toggleClick(TLetterSpeedButton* button);
    void toggleActionClick(TLetterSpeedButton* button);
    void actionClick(TLetterSpeedButton* button);
    void addValue(const AnsiString& value);
    void releaseButtonsOfType(TLetterType type);
    void modeChanged();

    QObject& m_panel;
    PanelKeyControls& m_controls;
    const LetterPanelOptions& m_options;
    const LetterPanelEvents& m_events;
    bool m_shift = false;
    bool m_control = false;
    bool m_altL = false;
    bool m_altR = false;
    QPointer<QLineEdit> m_simpleEdit;
};
