#pragma once

#include "layout/LetterFactory.h"
#include "layout/LetterPanelBasic.h"
#include "layout/TLetterLineModel.h"
#include "persistence/StandardTypes.h"

#include <QFont>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TBitmap;
class TClassSaveStream;
class TImageList;
class TLetterControl;
class TLetterSpeedButton;

// Events of the panel. As on the rest of the layout library, each event has one handler; the sender
// is the panel, or the key button for the toggle events.
using TNotifyEvent = std::function<void(QObject* sender)>;
using TLetterClickEvent = std::function<void(QObject* sender, TLetterModel* letterModel, bool controlButton)>;
using TActionButtonClickEvent =
    std::function<void(QObject* sender, TLetterModel* letterModel, TLetterSpeedButton* button)>;
using TLetterSpeedButtonEvent = std::function<void(QObject* sender, TLetterSpeedButton* button)>;
using TLetterLayoutChangeLayout = std::function<void(QObject* sender, TLetterPanelStyle style)>;
using TGetStrProc = std::function<void(const QString& s)>;

// The keyboard panel of both programs: it owns one layout and shows it as rows of key controls that
// fill its client area; it keeps the modifier modes and the text typed so far, turns clicks on keys
// into events, offers the editing operations of the editor, generates the built-in layouts and reads
// and writes its layout as layout text.
//
// Keys are owned by the layout. A key control never refers to a freed key: keys the panel removes
// (a new built-in style or layout, deleted keys and rows) are kept until the controls are cleared and
// freed with them when control returns to the event loop, so a click in progress may still use its
// key; a key the layout frees on its own first detaches the controls that show it.
class TLetterPanel : public QWidget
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
    bool LetterButtonsOutOfDate() const
    {
        return m_lettersOutOfDate;
    }

    // Properties
    TColor ActiveColorToggle() const
    {
        return m_activeColorToggle;
    }
    void SetActiveColorToggle(TColor color)
    {
        m_activeColorToggle = color;
    }
    TColor ActiveColorToggleAction() const
    {
        return m_activeColorToggleAction;
    }
    void SetActiveColorToggleAction(TColor color)
    {
        m_activeColorToggleAction = color;
    }
    Qt::MouseButtons ClickButtons() const
    {
        return m_clickButtons;
    }
    void SetClickButtons(Qt::MouseButtons buttons)
    {
        m_clickButtons = buttons;
    }
    TLetterPanelStyle Style() const
    {
        return m_style;
    }
    // Stores the style and generates its layout; the key controls follow at the next rebuild.
    void SetStyle(TLetterPanelStyle style);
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
    const QString& KeyboardLayoutFilename() const
    {
        return m_keyboardLayoutFilename;
    }
    // Stores the name, then regenerates the layout of the current Style and rebuilds; opens no file.
    void SetKeyboardLayoutFilename(const QString& fileName);
    const TImageList* ImageList16() const
    {
        return m_imageList16;
    }
    void SetImageList16(const TImageList* list)
    {
        m_imageList16 = list;
    }
    const TImageList* ImageList32() const
    {
        return m_imageList32;
    }
    void SetImageList32(const TImageList* list)
    {
        m_imageList32 = list;
    }
    // The panel's colour (the layout's background colour).
    TColor Color() const
    {
        return m_color;
    }
    void SetColor(TColor color);
    // The panel's own copy of the layout options (written when the layout is saved) set from a model.
    void takeOptionsFrom(const TLetterLineModel& model);

    bool AutoFill = true;
    bool AutoUpperCaption = false;
    bool Transparent = true;
    bool UniCode = false;
    AnsiString CurrentText;
    std::int32_t MarginLeft = 0;
    std::int32_t MarginTop = 0;
    std::int32_t MarginWidth = 0;
    std::int32_t MarginHeight = 0;

    // Events, in declaration order
    TNotifyEvent OnLetterClick;
    TLetterClickEvent OnLetterNoneClick;
    TLetterClickEvent OnLetterClickEx;
    TLetterClickEvent OnLetterDoubleClickEx;
    TLetterClickEvent OnBeforeLetterClickEx;
    TLetterClickEvent OnToggleClick;
    TLetterClickEvent OnToggleActionClick;
    TNotifyEvent OnModeChanged;
    TNotifyEvent OnEnterClick;
    TNotifyEvent OnBackSpaceClick;
    TNotifyEvent OnTabClick;
    TActionButtonClickEvent OnActionButtonClick;
    TLetterSpeedButtonEvent OnCreateLetterButton;
    TLetterLayoutChangeLayout OnSetInternalLayout;
    TGetStrProc OnLoadExternalLayout;
    TGetStrProc OnSaveExternalLayout;

    // Structure and key layout
    // Copies the panel's options into the layout (after the panel was set up, e.g. from a form).
    void Loaded();
    // Repaints and refreshes every caption.
    void Update();
    // Gives every key a control and lays the rows out to fill the client area; a layout without rows
    // keeps the controls already built. A hidden panel only marks its controls out of date: they are
    // built once, when it is shown (or when someone asks for them).
    //
    // The cost follows what changed, not the size of the layout: a key still in the layout keeps its
    // control, which is made up again only where its key or the panel's options changed, and placed
    // again only where its bounds moved. Such a control is shown as a new one would
    // be (inactive). Controls of keys that left the layout go; new keys get new controls.
    void RebuildLetterButtons();
    void ClearLetterButtons();

    // Modes, captions and clicks
    virtual void RefreshCaptions();
    void ReleaseShiftButtons();
    void ReleaseControlButtons();
    void ReleaseAltLButtons();
    void ReleaseAltRButtons();
    void ReleaseToggleButtons();

    // Editing operations (all keys passed belong to this panel's layout)
    void MoveLetterBefore(TLetterModel* letter, TLetterModel* target);
    void MoveLetterAfter(TLetterModel* letter, TLetterModel* target);
    virtual void SwapLetters(TLetterModel* a, TLetterModel* b);
    void DeleteLetter(TLetterModel* letter);
    void DeleteLine(int row);
    // Removes every row with its keys and the controls that show them, at once.
    void ClearLayout();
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
    virtual void BuildStyleLayout();
    virtual void BuildStandardGerman();
    virtual void BuildStandardUK();
    virtual void BuildStandardUS();
    virtual void BuildStandardFrench();

    // Layout text. None of these raises: each reports success. A failed read leaves the panel's layout,
    // options and controls as they were; a failed save tells why in error (when given; for a file with
    // its name). The load and save events run after the work is done, and what their handlers throw
    // does not undo it.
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

private:
    enum class ClickHandler
    {
        Simple,
        Control,
        Toggle,
        ToggleAction,
        Action,
    };
    // What a key control took from its key and the panel when it was made up. While all of it is the
    // same, the control shows its key as a new control would, and a rebuild only places it again.
    struct ControlLook
    {
        bool cell = false;
        ClickHandler handler = ClickHandler::Simple;
        TColor color = 0;
        TColor letterColor = 0;
        QFont font;
        bool uniCode = false;
        bool transparent = false;
        Qt::MouseButtons clickButtons;
        TColor activeColor = 0;
        std::int32_t glyphIndex = -1;
        int glyphSize = 0;
        const TImageList* imageList16 = nullptr;
        const TImageList* imageList32 = nullptr;
        QString caption; // of a cell: buttons take theirs from RefreshCaptions
        // The picture the control shows: the key's bitmap as it was then.
        const TBitmap* glyph = nullptr;
        qint64 glyphImage = 0;

        bool operator==(const ControlLook&) const = default;
    };

    void buildLetterButtons();
    // After keys or rows left the layout: their controls go, the others' stay.
    void rebuildAfterRemoval();
    ControlLook lookOf(const TLetterModel& key) const;
    QWidget* createControl(TLetterModel* key, const ControlLook& look);
    // Gives the control its key's font, colours and picture; look then holds the picture it shows.
    void makeUp(QWidget* control, TLetterModel& key, ControlLook& look);
    // Takes a control away: detached and hidden at once, deleted when control returns to the event loop.
    static void discardControl(QWidget* control);
    // Builds the controls now when they are out of date.
    void ensureLetterButtons();
    // A click that came before the controls existed goes to the control built under it.
    void forwardMouseEvent(QMouseEvent* event);

    static ClickHandler handlerFor(TLetterType type);
    void buttonClicked(TLetterSpeedButton* button, ClickHandler handler);
    void simpleKeyClick(TLetterSpeedButton* button);
    void noneCellClick(TLetterControl* cell);
    void controlKeyClick(TLetterSpeedButton* button);
    void toggleClick(TLetterSpeedButton* button);
    void toggleActionClick(TLetterSpeedButton* button);
    void actionClick(TLetterSpeedButton* button);
    void doubleClick(TLetterModel* key);
    void addValue(const AnsiString& value);
    void releaseButtonsOfType(TLetterType type);

    // Makes keys with the panel's options and font, belonging to its layout.
    LetterFactory letterFactory() const;
    // Replaces the rows by the style's generated layout; nothing for lpsOwner.
    void installStyleLayout(TLetterPanelStyle style);
    void copyOptionsToModel(TLetterLineModel& model) const;
    void installLayout(std::unique_ptr<TLetterLineModel> model);
    // Runs a load or save event: what its handler throws is logged, the load or save stays done.
    void raiseFileEvent(const TGetStrProc& event, const QString& fileName, const char* which);
    void retireLetter(std::unique_ptr<TLetterModel> key);
    void retireAllLetters();
    // Called before the layout frees a key itself: no control may keep showing it.
    void detachControlsOf(const TObject* key);

    std::unique_ptr<TLetterLineModel> m_model;
    // The key controls lie on this child, which covers the panel: it is hidden while many controls
    // are made, so that they are shown together with it. A control shown one by one in a visible window
    // makes Qt ask the X server where the pointer is and look for the widget under it, each time.
    QWidget* m_keyArea = nullptr;
    std::vector<QWidget*> m_letterButtons;
    // The look of each control of m_letterButtons, in the same order.
    std::vector<ControlLook> m_controlLooks;
    bool m_lettersOutOfDate = false;
    // A build is posted for right after the window is shown.
    bool m_buildPosted = false;
    QPointer<QWidget> m_forwardedPressTarget;
    // Keys that left the layout while controls may still show them, or a click may still be handling
    // them: they are freed together with the controls, when control returns to the event loop.
    std::vector<std::unique_ptr<TLetterModel>> m_retiredLetters;

    TColor m_activeColorToggle = 11801620;
    TColor m_activeColorToggleAction = 0x008000;
    Qt::MouseButtons m_clickButtons = Qt::LeftButton;
    TLetterPanelStyle m_style = lpsTypewriter;
    bool m_shift = false;
    bool m_control = false;
    bool m_altL = false;
    bool m_altR = false;
    QPointer<QLineEdit> m_simpleEdit;
    QString m_keyboardLayoutFilename;
    const TImageList* m_imageList16 = nullptr;
    const TImageList* m_imageList32 = nullptr;
    TColor m_color = clBtnFace;
};
