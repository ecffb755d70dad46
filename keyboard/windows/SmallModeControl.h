#pragma once

#include <QRect>
#include <QString>

class WindowMetrics;

// Small mode as the automation server, the plug-ins and the actions switch it: the keyboard window
// hidden, the small or the smallest window on the screen. SmallMode implements it.
class SmallModeControl
{
public:
    virtual ~SmallModeControl() = default;

    // Small mode at the stored bounds with the stored caption.
    virtual void EnterSmallMode() = 0;
    // Small mode with the given bounds (and caption); the stored ones stay.
    virtual void EnterSmallModeAt(bool smallest, int left, int top, int width, int height) = 0;
    virtual void
    EnterSmallModeWithCaption(const QString& caption, bool smallest, int left, int top, int width, int height) = 0;
    // Both small windows closed, the keyboard window shown.
    virtual void NormalMode() = 0;
    virtual bool InSmallMode() const = 0;
    virtual bool InSmallestMode() const = 0;
    // The small window's arrows.
    virtual void SmallMoveUp() = 0;
    virtual void SmallMoveDown() = 0;
    virtual void SmallMoveLeft() = 0;
    virtual void SmallMoveRight() = 0;
    // The smallest window's bounds from the options.
    virtual const QRect& StoredSmallestBounds() const = 0;
    // The smallest window's button caption; set, it lasts until the next small mode, which takes the
    // caption from the options again.
    virtual QString SmallestModeCaption() const = 0;
    virtual void SetSmallestModeCaption(const QString& caption) = 0;
    // The small and the smallest window, their geometry corrected onto the screen as every placement
    // of them is.
    virtual WindowMetrics& SmallWindowMetrics() = 0;
    virtual WindowMetrics& SmallestWindowMetrics() = 0;
};
