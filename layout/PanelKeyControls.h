#pragma once

#include "layout/LetterPanelBasic.h"
#include "persistence/StandardTypes.h"

#include <QFont>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class LetterPanelOptions;
class QWidget;
class TBitmap;
class TImageList;
class TLetterControl;
class TLetterLineModel;
class TLetterModel;
class TLetterSpeedButton;
class TObject;
struct LetterPanelEvents;

// The click handler a key control is given when it is built, by the type of its key.
enum class KeyClickHandler
{
    Simple,
    Control,
    Toggle,
    ToggleAction,
    Action,
};
KeyClickHandler clickHandlerFor(TLetterType type);

// The key controls of a keyboard panel: one for every key of its layout (TLetterSpeedButton, or
// TLetterControl for an ltNone key), laid out in rows that fill the panel, on a child of the panel that
// covers it. What a click on a control does is the panel's (onButtonClicked, onCellClicked,
// onDoubleClicked).
//
// A rebuild costs what changed, not the size of the layout: a key still in the layout keeps its
// control, which is made up again only where its key or the panel's options changed, and placed again
// only where its bounds moved; such a control is shown as a new one would be (inactive). Controls of
// keys that left the layout go; new keys get new controls. A hidden panel only marks its controls out
// of date: they are built once it is shown, or when someone asks for them.
//
// A control never refers to a freed key: keys that leave the layout are retired here (Retire) and freed
// together with the controls that may still show them, when control returns to the event loop, so a
// click in progress may still use its key; a key the layout frees on its own first detaches the
// controls that show it.
class PanelKeyControls
{
public:
    PanelKeyControls(QWidget& panel,
                     TLetterLineModel& model,
                     const LetterPanelOptions& options,
                     const LetterPanelEvents& events);
    ~PanelKeyControls();
    PanelKeyControls(const PanelKeyControls&) = delete;
    PanelKeyControls& operator=(const PanelKeyControls&) = delete;

    // What a click or double click on a control does.
    std::function<void(TLetterSpeedButton* button, KeyClickHandler handler)> onButtonClicked;
    std::function<void(TLetterControl* cell)> onCellClicked;
    std::function<void(TLetterModel* key)> onDoubleClicked;
    // After every build, with all controls there.
    std::function<void()> onBuilt;

    // The controls in build order. Builds them first when they are out of date.
    const std::vector<QWidget*>& Controls();
    // The controls as they are now, out of date or not.
    const std::vector<QWidget*>& Built() const
    {
        return m_controls;
    }
    // True while the controls wait to be built: a hidden panel builds them when it is shown, and a
    // panel being shown builds them right after its window is on the screen.
    bool OutOfDate() const
    {
        return m_outOfDate;
    }
    // Gives every key a control and lays the rows out; a layout without rows keeps the controls
    // already built.
    void Rebuild();
    void Clear();
    // The control built for the key; nil when the key is in no row or the controls do not match.
    QWidget* FindLetterButton(const TLetterModel* key);
    // Gives the control that shows the key the active frame, or takes it away; nothing for a key without
    // a control (nil, or a key that left the layout).
    void MarkLetter(const TLetterModel* key, bool active);

    // A key that left the layout: kept until the controls that may show it are gone.
    void Retire(std::unique_ptr<TLetterModel> key);
    // Takes every key out of the layout and retires it.
    void RetireAll();

    // The panel's size changed, or it is being shown.
    void Resized();
    void Shown();

private:
    // What a key control took from its key and the panel when it was made up. While all of it is the
    // same, the control shows its key as a new control would, and a rebuild only places it again.
    struct ControlLook
    {
        bool cell = false;
        KeyClickHandler handler = KeyClickHandler::Simple;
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
        QString caption; // of a cell: buttons take theirs from the panel's captions
        // The picture the control shows: the key's bitmap as it was then.
        const TBitmap* glyph = nullptr;
        qint64 glyphImage = 0;

        bool operator==(const ControlLook&) const = default;
    };

    void build();
    ControlLook lookOf(const TLetterModel& key) const;
    QWidget* createControl(TLetterModel* key, const ControlLook& look);
    // Gives the control its key's font, colours and picture; look then holds the picture it shows.
    void makeUp(QWidget* control, TLetterModel& key, ControlLook& look);
    // Takes a control away: detached and hidden at once, deleted when control returns to the event loop.
    void discard(QWidget* control);
    // The retired keys go when control returns to the event loop, with the controls deleted meanwhile.
    void releaseRetired();
    // Called before the layout frees a key itself: no control may keep showing it.
    void detachControlsOf(const TObject* key);

    QWidget& m_panel;
    TLetterLineModel& m_model;
    const LetterPanelOptions& m_options;
    const LetterPanelEvents& m_events;
    // The controls lie on this child, which covers the panel: it is hidden while many controls are
    // made, so that they are shown together with it. A control shown one by one in a visible window
    // makes Qt ask the X server where the pointer is and look for the widget under it, each time.
    QWidget* m_keyArea = nullptr;
    std::vector<QWidget*> m_controls;
    // The look of each control of m_controls, in the same order.
    std::vector<ControlLook> m_looks;
    bool m_outOfDate = false;
    // A build is posted for right after the window is shown.
    bool m_buildPosted = false;
    std::vector<std::unique_ptr<TLetterModel>> m_retired;
};
