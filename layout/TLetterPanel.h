#pragma once

#include "layout/LetterPanelBasic.h"
#include "layout/LetterPanelEvents.h"
#include "layout/LetterPanelOptions.h"
#include "layout/TLetterLineModel.h"
#include "persistence/StandardTypes.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class PanelClicks;
class PanelEditing;
class PanelKeyControls;
class PanelLayoutText;
class PanelStyles;
class QLineEdit;
class TClassSaveStream;

// The keyboard panel of both programs: it owns one layout and shows it as rows of key controls that
// fill its client area. Each concern is a part the panel holds, and the operations below are the
// panel's names for them:
// - PanelKeyControls: building, placing and reusing the key controls, and keeping removed keys alive
//   while a control may still show them;
// - PanelClicks: the modifier modes, the captions they choose, the text typed so far and what a click
//   on a key does;
// - PanelEditing: the editing operations of the editor and the key factories;
// - PanelStyles: the built-in layouts;
// - PanelLayoutText: reading and writing the layout as layout text.
// Its options (LetterPanelOptions) and events (LetterPanelEvents) are set on the panel and given to
// the parts.
//
// Keys are owned by the layout. A key control never refers to a freed key (see PanelKeyControls).
class TLetterPanel : public QWidget, public LetterPanelOptions, public LetterPanelEvents
{
    Q_OBJECT

public:
    explicit TLetterPanel(QWidget* parent = nullptr);
    ~TLetterPanel() override;

    TLetterLineModel* LetterLineModel() const
    {
        return m_model.get();
    }
    // The key controls in build order: TLetterSpeedButton or TLetterControl. Builds them first when
    // they are out of date.
    const std::vector<QWidget*>& LetterButtons() const;
    // True while the key controls wait to be built: a hidden panel builds them when it is shown, and
    // a panel being shown builds them right after its window is on the screen.
    bool LetterButtonsOutOfDate() const;
    // The parts for callers that work on one concern: marking a key, emptying the layout.
    PanelKeyControls& KeyControls() const
    {
        return *m_keyControls;
    }
    PanelEditing& Editing() const
    {
        return *m_editing;
    }

    // Properties
    TLetterPanelStyle Style() const;
    // Stores the style and generates its layout; the key controls follow at the next rebuild.
    void SetStyle(TLetterPanelStyle style);
    bool Shift() const;
    void SetShift(bool on);
    bool Control() const;
    void SetControl(bool on);
    bool AltL() const;
    void SetAltL(bool on);
    bool AltR() const;
    void SetAltR(bool on);
    QLineEdit* SimpleEdit() const;
    void SetSimpleEdit(QLineEdit* edit);
    // The values of the character keys clicked so far.
    const AnsiString& CurrentText() const;
    void SetCurrentText(const AnsiString& text);
    const QString& KeyboardLayoutFilename() const
    {
        return m_keyboardLayoutFilename;
    }
    // Stores the name, then regenerates the layout of the current Style and rebuilds; opens no file.
    void SetKeyboardLayoutFilename(const QString& fileName);

    // Structure and key layout
    // Copies the panel's options into the layout (after the panel was set up, e.g. from a form).
    void Loaded();
    // Repaints and refreshes every caption.
    void Update();
    // Gives every key a control and lays the rows out to fill the client area; a layout without rows
    // keeps the controls already built. A hidden panel only marks its controls out of date: they are
    // built once, when it is shown (or when someone asks for them).
    void RebuildLetterButtons();
    void ClearLetterButtons();

    // Modes, captions and clicks
    void RefreshCaptions();
    void ReleaseShiftButtons();
    void ReleaseControlButtons();
    void ReleaseAltLButtons();
    void ReleaseAltRButtons();
    void ReleaseToggleButtons();

    // Editing operations (all keys passed belong to this panel's layout)
    void MoveLetterBefore(TLetterModel* letter, TLetterModel* target);
    void MoveLetterAfter(TLetterModel* letter, TLetterModel* target);
    void SwapLetters(TLetterModel* a, TLetterModel* b);
    void DeleteLetter(TLetterModel* letter);
    void DeleteLine(int row);
    // The control built for the key; nil when the key is in no row or the controls do not match.
    QWidget* FindLetterButton(const TLetterModel* letter) const;
    std::unique_ptr<TLetterModel> CreateLetter(const AnsiString& letter,
                                               const AnsiString& shiftLetter,
                                               const AnsiString& altRLetter,
                                               const AnsiString& altLLetter) const;
    std::unique_ptr<TLetterModel>
    CreateCaptionLetter(const AnsiString& caption, const AnsiString& value, TLetterType letterType) const;
    std::unique_ptr<TLetterModel> CreateKeyCodeLetter(const AnsiString& caption, int virtualKeyCode) const;
    std::unique_ptr<TLetterModel> CreateGlyphKeyCodeLetter(int virtualKeyCode, int glyphIndex) const;
    // Gives every key the font's name, size and styles; nothing for nil. No rebuild.
    void ApplyFontToLetters(const QFont* font);

    // Built-in layouts
    void BuildStyleLayout();
    void BuildStandardGerman();
    void BuildStandardUK();
    void BuildStandardUS();
    void BuildStandardFrench();

    // Layout text (see PanelLayoutText): none of these raises, each reports success.
    bool SaveLayoutToStream(TClassSaveStream& stream, QString* error = nullptr);
    bool LoadLayoutFromStream(TClassSaveStream& stream);
    bool LoadLayoutFromFile(const QString& fileName);
    bool SaveLayoutToFile(const QString& fileName, QString* error = nullptr);

    // The panel's default font: every key of a generated layout gets it.
    static QFont DefaultFont();

signals:
    // The key controls were built (anew).
    void letterButtonsBuilt();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void colorChanged() override;

private:
    // A click that came before the controls existed goes to the control built under it.
    void forwardMouseEvent(QMouseEvent* event);

    // The layout outlives the parts, which hold on to it.
    std::unique_ptr<TLetterLineModel> m_model;
    std::unique_ptr<PanelKeyControls> m_keyControls;
    std::unique_ptr<PanelClicks> m_clicks;
    std::unique_ptr<PanelEditing> m_editing;
    std::unique_ptr<PanelStyles> m_styles;
    std::unique_ptr<PanelLayoutText> m_layoutText;
    QPointer<QWidget> m_forwardedPressTarget;
    QString m_keyboardLayoutFilename;
};
