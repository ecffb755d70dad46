#pragma once

#include <QWidget>

class TKwSpeedButton;

// The bar at the keyboard's left edge with its three buttons: move up (or left), small mode, move down
// (or right). The buttons show arrows along the edge the keyboard can move to; the window decides what
// a click does.
class SideButtonBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BarWidth = 41;

    explicit SideButtonBar(QWidget* parent = nullptr);

    // Stacks the buttons in three equal parts of the given height; vertical shows up/down arrows,
    // otherwise left/right.
    void Arrange(int height, bool vertical);
    bool ShowsVerticalArrows() const
    {
        return m_vertical;
    }

    TKwSpeedButton* UpButton() const
    {
        return m_up;
    }
    TKwSpeedButton* SmallButton() const
    {
        return m_small;
    }
    TKwSpeedButton* DownButton() const
    {
        return m_down;
    }

signals:
    void upClicked();
    void smallClicked();
    void downClicked();
    // The right mouse button was released over one of the buttons.
    void rightButtonReleased(TKwSpeedButton* button);

private:
    TKwSpeedButton* m_up = nullptr;
    TKwSpeedButton* m_small = nullptr;
    TKwSpeedButton* m_down = nullptr;
    bool m_vertical = true;
};
