#pragma once

#include <QObject>

class QFileDialog;

// Qt's own file dialog sizes the columns of its detail view for English texts ("mp3Folder" for the
// type, "128.88 GB" for the size): a German type ("Einfaches Textdokument") or size ("246 Bytes") is
// cut. Watching the whole application, it widens the size and type columns of every file dialog that
// is shown to what the folder shown needs, whenever a folder has been read, taking the room from the
// name column; it never narrows them.
class FileDialogColumns : public QObject
{
    Q_OBJECT

public:
    // Watches every file dialog of the application from now on; a child of the application.
    static void fitInEveryFileDialog();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FileDialogColumns(QObject* parent);
    static void follow(QFileDialog* dialog);
};
