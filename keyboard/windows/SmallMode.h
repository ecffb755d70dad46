#pragma once

#include "keyboard/placement/WindowMetrics.h"
#include "keyboard/windows/SmallModeControl.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TSmallForm;
class TSmallestForm;
struct KeyboardOptions;

// Small mode: the keyboard window is hidden and the small or the smallest window stays on the screen,
// from which the user brings the keyboard back. Owns both windows for the whole run.
//
// Stored bounds come from the options and are never rewritten; what a window is shown with is corrected
// on the way (CorrectedBounds), so that it can always be seen and clicked.
class SmallMode final : public QObject, public SmallModeControl
{
    Q_OBJECT

public:
    explicit SmallMode(QWidget& keyboardWindow);
    ~SmallMode() override;

    // The screen the windows are kept on; by default the primary screen's geometry.
    std::function<QRect()> screenRect;

    // Takes "Smallest", both windows' stored bounds and "SmallestFormCaption" and gives the windows those
    // bounds at once (as they are, corrected only when shown).
    void ApplyOptions(const KeyboardOptions& options);

    // Small mode at the stored bounds with the stored caption.
    void EnterSmallMode() override;
    // Small mode with the given bounds and the stored caption; the stored bounds stay.
    void EnterSmallModeAt(bool smallest, int left, int top, int width, int height) override;
    // As EnterSmallModeAt, with the given caption for the smallest window's button.
    void
    EnterSmallModeWithCaption(const QString& caption, bool smallest, int left, int top, int width, int height) override;
    // Hides both small windows and shows the keyboard window.
    void NormalMode() override;

    // The keyboard window is hidden and the small (smallest) window shown.
    bool InSmallMode() const override;
    bool InSmallestMode() const override;

    // The small window's arrows.
    void SmallMoveUp() override;
    void SmallMoveDown() override;
    void SmallMoveLeft() override;
    void SmallMoveRight() override;
    // Gives the small (smallest) window other bounds, corrected as for showing it; the stored bounds
    // stay.
    void SetWindowBounds(bool smallest, const QRect& bounds);

    bool Smallest() const
    {
        return m_smallest;
    }
    const QRect& StoredSmallBounds() const
    {
        return m_smallBounds;
    }
    const QRect& StoredSmallestBounds() const override
    {
        return m_smallestBounds;
    }
    QString SmallestModeCaption() const override;
    void SetSmallestModeCaption(const QString& caption) override;
    WindowMetrics& SmallWindowMetrics() override
    {
        return m_smallMetrics;
    }
    WindowMetrics& SmallestWindowMetrics() override
    {
        return m_smallestMetrics;
    }
    // The stored caption, from the options.
    const QString& SmallestFormCaption() const
    {
        return m_caption;
    }
    TSmallForm& SmallForm() const
    {
        return *m_small;
    }
    TSmallestForm& SmallestForm() const
    {
        return *m_smallest_form;
    }

    // Less than this in either direction cannot be seen or hit.
    static constexpr int MinimumSize = 8;
    // The size a window gets in place of one below MinimumSize: the options' default.
    static constexpr QSize DefaultSize{160, 32};
    // A side below MinimumSize takes the default, then the window is moved (and if need be shrunk)
    // fully onto the screen.
    static QRect CorrectedBounds(const QRect& wanted, const QRect& screen);

signals:
    // A right click on a small window's main button: the keyboard ends.
    void endRequested();

private:
    // One small window's geometry: placed as SetWindowBounds places it.
    class Metrics final : public WindowMetrics
    {
    public:
        Metrics(SmallMode& mode, bool smallest)
            : m_mode(mode)
            , m_smallest(smallest)
        {}
        QWidget& Window() const override;

    protected:
        void PlaceClientBounds(const QRect& client) override;

    private:
        SmallMode& m_mode;
        bool m_smallest;
    };

    QRect screen() const;
    // CorrectedBounds for the window, logging what was changed (the same change only once in a row).
    QRect corrected(const QRect& wanted, bool smallest);
    void show(bool smallest, const QRect& bounds, const QString& caption);

    QWidget& m_keyboard;
    std::unique_ptr<TSmallForm> m_small;
    std::unique_ptr<TSmallestForm> m_smallest_form;
    bool m_smallest = true;
    QRect m_smallBounds{160, 32, 160, 32};
    QRect m_smallestBounds{160, 32, 160, 32};
    QString m_lastCorrection;
    QString m_caption;
    Metrics m_smallMetrics{*this, false};
    Metrics m_smallestMetrics{*this, true};
};
