#pragma once

#include <QRect>
#include <QWidget>

#include <functional>

class TKwSpeedButton;

// The small window of small mode: a centre button that brings the keyboard back (a right click on it
// ends the keyboard) and four arrow buttons that move the window to the screen edges. Topmost and never
// activated, like the keyboard window.
class TSmallForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSmallForm(QWidget* parent = nullptr);

    // The screen the arrows move the window on; by default the geometry of the window's screen.
    std::function<QRect()> screenRect;

    // Lays the five buttons out in thirds of the client area: side columns of a third each, the middle
    // column taking the rest, split into up, centre and down; each caption sized to fit its button.
    void ArrangeButtons();
    // Room kept free around a caption inside its button, in pixels.
    static constexpr int CaptionMargin = 1;

    // The arrow buttons' moves.
    void SpeedButton1Click(); // up
    void SpeedButton3Click(); // down
    void SpeedButton4Click(); // left
    void SpeedButton5Click(); // right

    TKwSpeedButton* SpeedButton1() const
    {
        return m_up;
    }
    TKwSpeedButton* SpeedButton2() const
    {
        return m_centre;
    }
    TKwSpeedButton* SpeedButton3() const
    {
        return m_down;
    }
    TKwSpeedButton* SpeedButton4() const
    {
        return m_left;
    }
    TKwSpeedButton* SpeedButton5() const
    {
        return m_right;
    }

signals:
    // The centre button was clicked: back to the keyboard.
    void backClicked();
    // The right mouse button was released over the centre button: the keyboard ends.
    void endRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect screen() const;
    void FitCaption(TKwSpeedButton& button) const;

    TKwSpeedButton* m_up = nullptr;
    TKwSpeedButton* m_centre = nullptr;
    TKwSpeedButton* m_down = nullptr;
    TKwSpeedButton* m_left = nullptr;
    TKwSpeedButton* m_right = nullptr;
};
