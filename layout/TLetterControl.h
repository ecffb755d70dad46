#pragma once

#include "layout/KeyControl.h"
#include "persistence/StandardTypes.h"

#include <QWidget>

class TLetterModel;

// The plain cell of an ltNone key, a key control (KeyControl): a gap in the layout that shows only the
// key's colour (and the active frame when the editor selects it). Its caption is kept but never drawn.
class TLetterControl : public QWidget, public KeyControl
{
    Q_OBJECT

public:
    explicit TLetterControl(QWidget* parent = nullptr);

    TColor Color() const
    {
        return m_color;
    }
    void SetColor(TColor color);
    const QString& Caption() const
    {
        return m_caption;
    }
    void SetCaption(const QString& caption);
    TColor FontColor() const
    {
        return m_fontColor;
    }
    void SetFontColor(TColor color);

Q_SIGNALS:
    // A left press released on the cell.
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
    TColor m_color = clWindow;
    TColor m_fontColor = clWindowText;
    QString m_caption;
};
