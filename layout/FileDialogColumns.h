#pragma once

#include <QObject>

class QFileDialog;

// Qt's own file dialog sizes the columns of its detail view for English texts ("mp3Folder" for the
// type): a German type ("Einfaches Textdokument") is cut. Watching the whole application, it widens
// the type column of every file dialog that is shown to what the folder shown needs, whenever a folder
// has been read, taking the room from the name column; it never narrows the type column.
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
