#pragma once

#include <QLabel>

namespace vexedit {

// One line of a status bar that never widens its window and loses nothing: a text longer than the line
// is shown cut, ending in "…", and the whole text, wrapped, comes up as the line's tool tip when the
// mouse rests on it, and at once when the line is clicked (a user who cannot hold the mouse still gets
// it too). text() stays the whole text.
class StatusLabel : public QLabel
{
    Q_OBJECT

public:
    explicit StatusLabel(QWidget* parent = nullptr);

    // Whether the text is longer than the line.
    bool IsCut() const;
    // The text as the line shows it: all of it, or its beginning and "…".
    QString ShownText() const;
    // What the tool tip of a cut line says: the whole text, as a paragraph the tool tip wraps.
    QString WholeTextTip() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showWholeText(const QPoint& globalPos);
};

} // namespace vexedit
