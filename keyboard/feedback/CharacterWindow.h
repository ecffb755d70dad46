#pragma once

#include "keyboard/feedback/CharacterSheet.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

// The window of a loaded character: topmost, never activated and never given the focus, placed just
// above the window it belongs to (below it when there is no room above), playing the character's
// animations and showing what it says in a balloon beside it.
class CharacterWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CharacterWindow(CharacterSheet sheet, QWidget* parent = nullptr);

    // The window the character sits on; followed when it moves.
    void setAnchor(QWidget* anchor);
    // Shows the window with the "Show" animation, then "Idle".
    void appear();
    // Shows the balloon with the text and plays "Speak" until the balloon goes.
    void say(const QString& text);
    // Plays "Hide", then hides the window.
    void disappear();

    QString balloonText() const
    {
        return m_balloonVisible ? m_balloonText : QString();
    }
    const CharacterSheet& sheet() const
    {
        return m_sheet;
    }
    QString currentAnimation() const
    {
        return m_animationName;
    }
    // How long a balloon stays for a text of that many characters.
    static int balloonMs(int characters)
    {
        return 2500 + 80 * characters;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void play(const QString& name, bool loop);
    void nextFrame();
    void place();
    QSize wantedSize() const;

    CharacterSheet m_sheet;
    QPointer<QWidget> m_anchor;
    QString m_animationName;
    QList<int> m_frames;
    int m_frameIndex = 0;
    bool m_loop = false;
    bool m_hiding = false;
    QTimer m_frameTimer;
    QTimer m_balloonTimer;
    QString m_balloonText;
    bool m_balloonVisible = false;
};
