#pragma once

#include "editor/EditorDialogs.h"

#include <QList>

#include <deque>

namespace vexedit {

// The editor's dialogs answered from queues set up in advance; each call takes the next answer and is
// recorded. A call whose queue is empty answers as if cancelled, and counts as unexpected.
class EditorDialogsFake : public EditorDialogs
{
public:
    struct Call
    {
        QString kind; // "open", "save", "question", "message", "color", "font"
        QString text; // the file dialog's title or the box's text
        FileDialogRequest request;
    };

    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<Answer> questionAnswers;
    std::deque<std::optional<QColor>> colorAnswers;
    std::deque<std::optional<QFont>> fontAnswers;

    QList<Call> calls;
    int unexpectedCalls = 0;
    // The initial values the colour and font dialogs were started with.
    QList<QColor> colorInitials;
    QList<QFont> fontInitials;

    QStringList kinds() const;

    QString openFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override;
    Answer askYesNoCancel(QWidget* parent, const QString& text) override;
    void showMessage(QWidget* parent, const QString& text) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
};

} // namespace vexedit
