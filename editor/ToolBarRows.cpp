/*
 * Measures how wide tool bars need to be, and wraps an overwide bar's trailing actions onto new
 * bars with the same title and button style until each row fits or holds one action.
 */
#include "editor/ToolBarRows.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>

#include <algorithm>

namespace vexedit {

namespace {

// The tool bar area's own margins beside the bars.
constexpr int kAreaMargins = 16;

int neededWidth(const QToolBar* bar)
{
    return bar->sizeHint().width() + kAreaMargins;
}

QToolBar* nextRow(QMainWindow& window, const QToolBar& bar, int number, QToolBar* before)
{
    auto* row = new QToolBar(bar.windowTitle(), &window);
    row->setObjectName(bar.objectName() + QString::number(number));
    row->setToolButtonStyle(bar.toolButtonStyle());
    if (before) {
        window.insertToolBar(before, row);
        window.insertToolBarBreak(before);
    } else {
        window.addToolBarBreak();
        window.addToolBar(row);
    }
    return row;
}

} // namespace

int ToolBarsWidth(const QList<QToolBar*>& bars)
{
    int width = 0;
    for (const QToolBar* bar : bars)
        width = std::max(width, neededWidth(bar));
    return width;
}

void FitToolBars(QMainWindow& window, const QList<QToolBar*>& bars, int width)
{
    for (qsizetype i = 0; i < bars.size(); ++i) {
        // New rows go before the next bar; after the last bar they are appended behind a break.
        QToolBar* const before = i + 1 < bars.size() ? bars[i + 1] : nullptr;
        QToolBar* row = bars[i];
        for (int number = 2; neededWidth(row) > width && row->actions().size() > 1; ++number) {
            QList<QAction*> moved;
            while (neededWidth(row) > width && row->actions().size() > 1) {
                // Prepending keeps the moved actions in order: with A B C D where only A B fit, C
                // D move.
                moved.prepend(row->actions().constLast());
                row->removeAction(moved.constFirst());
            }
            // Each row is named after its source bar plus 2, 3 and so on.
            row = nextRow(window, *bars[i], number, before);
            row->addActions(moved);
        }
    }
}

} // namespace vexedit
