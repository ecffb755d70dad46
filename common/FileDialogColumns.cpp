#include "common/FileDialogColumns.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace {

// The detail view's columns.
constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;
const char* const kFollowed = "orvexColumnsFitted";

// The size and type columns as wide as their texts ("246 Bytes", "Einfaches Textdokument"); the room
// comes from the name column, which keeps at least a third of the view, so that the date stays in view
// as long as the names have room.
void fitColumns(QTreeView* view)
{
    // Public in the base class only.
    const auto* itemView = static_cast<const QAbstractItemView*>(view);
    const auto needed = [&](int column) {
        return std::max(view->columnWidth(column), itemView->sizeHintForColumn(column));
    };
    const int size = needed(kSizeColumn);
    const int type = needed(kTypeColumn);
    if (size == view->columnWidth(kSizeColumn) && type == view->columnWidth(kTypeColumn))
        return;
    const int available = view->viewport()->width();
    const int date = std::max(itemView->sizeHintForColumn(kDateColumn), view->header()->sectionSizeHint(kDateColumn));
    const int name = std::min(view->columnWidth(kNameColumn), std::max(available - size - type - date, available / 3));
    view->setColumnWidth(kNameColumn, name);
    view->setColumnWidth(kSizeColumn, size);
    view->setColumnWidth(kTypeColumn, type);
}

} // namespace

FileDialogColumns::FileDialogColumns(QObject* parent)
    : QObject(parent)
{}

void FileDialogColumns::fitInEveryFileDialog()
{
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FileDialogColumns(application));
}

bool FileDialogColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* dialog = qobject_cast<QFileDialog*>(watched))
            follow(dialog);
    }
    return false;
}

void FileDialogColumns::follow(QFileDialog* dialog)
{
    // Qt's own widget dialog only (a native one has no such view), and once per dialog.
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!view || !model || dialog->property(kFollowed).toBool())
        return;
    dialog->setProperty(kFollowed, true);
    // A folder's entries come from a thread of the model's: their types are known once it is read.
    connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
        fitColumns(view);
    });
    fitColumns(view);
}
