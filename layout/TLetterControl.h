#pragma once

#include "persistence/StandardTypes.h"

#include <QWidget>

class TLetterModel;

// The plain cell of an ltNone key: a gap in the layout that shows only the key's colour (and the
// active frame when the editor selects it). Its caption is kept but never drawn.
class TLetterControl : public QWidget
{
    Q_OBJECT

public:
    explicit TLetterControl(QWidget* parent = nullptr);

    TLetterModel* LetterModel() const
    {
        return m_letterModel;
    }
    void SetLetterModel(TLetterModel* model);
    bool Active() const
    {
        return m_active;
    }
    void SetActive(bool active);
    TColor ActiveColor() const
    {
        return m_activeColor;
    }
    void SetActiveColor(TColor color);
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
    TLetterModel* m_letterModel = nullptr;
    bool m_active = false;
    bool m_pressed = false;
    TColor m_activeColor;
    TColor m_color = clWindow;
    TColor m_fontColor = clWindowText;
    QString m_caption;
};
