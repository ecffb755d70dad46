#pragma once

#include "keyboard/placement/PlacementControl.h"

#include <QMargins>
#include <QRect>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class FramedPlacement;
class QWidget;
class SideButtonBar;
class TApplicationBarMarker;
struct KeyboardOptions;
class TOXLayoutOptionContainer;

// Where the keyboard window sits and how it behaves as a window: freely placed by the stored bounds or
// along a screen edge, sized by the aspect ratio of the loaded layout, moved by the side buttons, and
// its border, focus and transparency style. Docking as an application bar joins here: it is the step
// after the alignment in ApplyLayoutPlacement and after the side-button moves.
//
// Alignments use the TAlign numbering (0 free, 1 top, 2 bottom, 3 left, 4 right, 5 client, 6 custom).
class WindowPlacement final : public PlacementControl
{
public:
    WindowPlacement(QWidget& window, SideButtonBar& sideButtons, const TOXLayoutOptionContainer& layoutOptions);
    ~WindowPlacement() override;

    // The screen the window is placed on; by default the geometry of the window's screen.
    std::function<QRect()> screenRect;
    // The last step of every layout placement: the keys are rebuilt for the new size.
    std::function<void()> onPlaced;

    // Docking as an application bar, when the layout or the options ask for it (AppBarActive).
    void SetApplicationBar(TApplicationBarMarker* marker);
    // The small and smallest windows share the keyboard's transparency.
    void SetCompanionWindows(QWidget* small, QWidget* smallest)
    {
        m_companions = {small, smallest};
        applyTransparency();
    }
    // The window was shown: it docks again where the last placement docked it.
    void WindowShown();
    // The window was hidden: it gives its edge back (and takes it again when shown).
    void WindowHidden();
    // Gives up the bar until the next placement asks for it.
    void GiveUpApplicationBar() override;

    // Takes the border style, the stored bounds and the alignment from the options and places the
    // window by them. problems (when given) receives a line for each change the free placement makes
    // to the stored bounds to keep the window on the screen.
    void ApplyOptions(const KeyboardOptions& options, bool activatable, QStringList* problems = nullptr);
    // Places the window for an alignment and makes it the current one.
    void SetScreenAlign(int align);
    // Applies the alignment and aspect ratio of the loaded layout's options.
    void ApplyLayoutPlacement() override;
    void ArrangeSideButtons() override;
    // The up and down side buttons: to the top or bottom edge, or to the left or right edge when the
    // window stands along a side.
    void MoveUp() override;
    void MoveDown() override;
    // Moves the window flush to one screen edge (alTop, alBottom, alLeft, alRight), keeping the other
    // coordinate. A docked window takes its reservation along to an edge of its kind.
    void MoveToEdge(int edge) override;

    // A layout load starts from the configured alignment; a load that fails goes back to the old one.
    void BeginLayoutLoad();
    void CancelLayoutLoad();

    // Border: moveable and resizeable as the options say. A window that may be moved but not resized
    // keeps the size the keyboard gives it.
    void ApplyBorderStyle(bool moveAble, bool resizeAble, bool activatable);
    // Whether a click may activate the window (the option AutoActivate); the two below follow it.
    void SetActivatable(bool activatable);
    void ApplyBorderStyle(bool moveAble, bool resizeAble) override;
    void ApplyNoActivateStyle() override;
    // The no-activate style (unless the window is activatable) and the transparency again.
    void ApplyNoActivateStyle(bool activatable);
    // 255 is opaque.
    void SetTransparency(int alpha);

    // Places the window at bounds asked for from outside (the automation interface), made usable as
    // every placement is: on the screen, between the minimum and the screen's size, docked at most half
    // the screen deep; what had to change is logged. The position is the window's outer corner (its
    // frame's, as Left and Top of the options), the size the client area's.
    void SetBounds(const QRect& bounds);
    QWidget& Window() const override
    {
        return m_window;
    }
    // What the window manager's frame (WindowFrame) adds to the client area's size.
    QSize FrameExtra() const;
    // Every placement is made with the frame known so far; once the window manager has framed the shown
    // window (and whenever it changes the frame), a placement made without that frame is fitted again,
    // keeping the screen edges the window touched. True once that has happened for the last placement.
    bool IsPlaced() const;
    QRect ScreenRect() const;
    // The free placement: the stored bounds, fitted onto the screen area (which they are not
    // rewritten by).
    QRect FreeBounds(QStringList* problems = nullptr) const;

    // The free placement: left, top, width and client height.
    void SetStoredBounds(const QRect& bounds)
    {
        m_stored = bounds;
    }
    const QRect& StoredBounds() const
    {
        return m_stored;
    }
    // The option ScreenAlign (0-4): the alignment of built-in styles and the start of every layout load.
    void SetScreenAlignOption(int align)
    {
        m_screenAlign = align;
    }
    int ScreenAlign() const
    {
        return m_screenAlign;
    }
    int CurrentAlign() const
    {
        return m_currentAlign;
    }
    void SetActAsApplicationBar(bool value)
    {
        m_actAsApplicationBar = value;
    }
    bool ActAsApplicationBar() const
    {
        return m_actAsApplicationBar;
    }
    void SetAppBarActive(bool value)
    {
        m_appBarActive = value;
    }
    bool AppBarActive() const
    {
        return m_appBarActive;
    }

protected:
    // The client rectangle from the automation interface, placed as SetBounds places its outer corner.
    void PlaceClientBounds(const QRect& client) override;

private:
    // Every placement goes through here, so that a window of fixed size takes its new size.
    void place(const QRect& bounds);
    // bounds made usable (UsableBounds) for a window docked at dockEdge (alNone: not docked); a change
    // is logged with its cause, the same change only once in a row.
    QRect usable(const QRect& bounds, int dockEdge, const QString& cause);
    // Logs the change of a placement: what was asked (outer corner, client size), why, and where the
    // window goes; the same change only once in a row.
    void reportCorrection(const QRect& asked, const QRect& result, const QString& cause, const QStringList& reasons);
    // Places a window of that client size flush at a screen edge (TAlign 1-4), made usable first.
    void placeAtEdge(int edge, const QSize& size, const QString& cause);
    // A placement made with another frame than the window manager now tells is fitted to it.
    void fitToFrame(const QMargins& frame);
    bool alongTopOrBottom() const;
    void applyTransparency();
    // Docks at edge (TAlign 1-4) when AppBarActive; gives the bar up otherwise.
    void dockAt(int edge);

    QWidget& m_window;
    SideButtonBar& m_sideButtons;
    const TOXLayoutOptionContainer& m_layoutOptions;
    QRect m_stored{0, 0, 640, 180};
    QSize m_placedFrame; // the frame the last placement reckoned with
    std::unique_ptr<FramedPlacement> m_framed;
    int m_screenAlign = 0;
    int m_currentAlign = 0;
    int m_alignBeforeLoad = 0;
    bool m_actAsApplicationBar = false;
    bool m_appBarActive = false;
    int m_transparency = 255;
    bool m_fixedSize = false;
    bool m_activatable = false;
    TApplicationBarMarker* m_appBar = nullptr;
    // The last placement docked the window (it docks again when shown after being hidden).
    bool m_barWanted = false;
    std::array<QWidget*, 2> m_companions{};
    QString m_lastCorrection;
};
