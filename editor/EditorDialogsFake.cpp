/*
 * Stands in for the editor's dialogs in tests. Each override records a Call and then answers from
 * its own queue through take. A test fills the queues, runs a command and afterwards checks calls,
 * kinds() and unexpectedCalls.
 */
#include "editor/EditorDialogsFake.h"

namespace vexedit {

namespace {

// Pops the front answer of the queue. On an empty queue it counts one unexpected call and returns
// the cancel value the caller passes: an empty path, Answer::Cancel or no value.
template <class T>
T take(std::deque<T>& queue, T whenEmpty, int& unexpected)
{
    if (queue.empty()) {
        ++unexpected;
        return whenEmpty;
    }
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

} // namespace

QStringList EditorDialogsFake::kinds() const
{
    QStringList result;
    for (const Call& call : calls)
        result << call.kind;
    return result;
}

QString EditorDialogsFake::openFileName(QWidget*, const FileDialogRequest& request)
{
    calls.append({QStringLiteral("open"), request.title, request});
    return take(openAnswers, QString(), unexpectedCalls);
}

QString EditorDialogsFake::saveFileName(QWidget*, const FileDialogRequest& request)
{
    calls.append({QStringLiteral("save"), request.title, request});
    return take(saveAnswers, QString(), unexpectedCalls);
}

EditorDialogs::Answer EditorDialogsFake::askYesNoCancel(QWidget*, const QString& text)
{
    calls.append({QStringLiteral("question"), text, {}});
    return take(questionAnswers, Answer::Cancel, unexpectedCalls);
}

void EditorDialogsFake::showMessage(QWidget*, const QString& text)
{
    // Messages have no answer queue, so they are recorded but never count as unexpected.
    calls.append({QStringLiteral("message"), text, {}});
}

std::optional<QColor> EditorDialogsFake::chooseColor(QWidget*, const QColor& initial)
{
    calls.append({QStringLiteral("color"), QString(), {}});
    colorInitials << initial;
    return take(colorAnswers, std::optional<QColor>(), unexpectedCalls);
}

std::optional<QFont> EditorDialogsFake::chooseFont(QWidget*, const QFont& initial)
{
    calls.append({QStringLiteral("font"), QString(), {}});
    fontInitials << initial;
    return take(fontAnswers, std::optional<QFont>(), unexpectedCalls);
}

} // namespace vexedit
