#pragma once

#include <QString>
#include <QWidget>

class TKwSpeedButton;

// The smallest window of small mode: one captioned button that brings the keyboard back (a right click
// on it ends the keyboard). The window's title is the button's caption. It is the user's only way back
// to the keyboard, so it stays on top by itself, whether or not the focus timer keeps it there.
class TSmallestForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSmallestForm(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    QString Caption() const;

    TKwSpeedButton* SpeedButton1() const
    {
        return m_button;
    }

signals:
    void backClicked();
    void endRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeButton();

    TKwSpeedButton* m_button = nullptr;
};
