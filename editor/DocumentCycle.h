#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TLetterPanel;
class TOXLayoutOptionContainer;

namespace vexedit {

class EditorDialogs;

// The editor's document: the panel's layout with its option block, its file name and whether it was
// changed since it was last opened or saved. Begins, opens, saves, saves under a new name and saves as
// a template, and reports each outcome as a status text; a failed open or save also tells the user
// why in a message (the reader's complaints, the system's reason), since a user who started the
// editor from a menu never sees its standard error.
//
// Unsaved changes are never dropped without a question: "Neu...", "Öffnen..." and closing the editor
// ask first (QuerySaveChanges). Saves are atomic, so a failed save leaves the file on disk as it was.
//
// Every change of the layout or its option block is announced once, here (changed), whoever made it: a
// command, a dialog, fast key input, the key inspector, the options page, the structure window. The
// views that show the layout follow that one announcement; the commands do not refresh them.
class DocumentCycle : public QObject
{
    Q_OBJECT

public:
    DocumentCycle(TLetterPanel& panel,
                  TOXLayoutOptionContainer& options,
                  EditorDialogs& dialogs,
                  QWidget* dialogParent);

    // Raised once another layout is certain to replace the one shown (the user chose one, a file was
    // read), before it does: nothing may stay active in the layout that goes. A cancelled dialog or a
    // file that did not load raises nothing.
    std::function<void()> beforeLayoutChange;
    // Raised before the document is saved and before the question whether to save it: what the user
    // typed into a view and has not confirmed yet goes into the layout.
    std::function<void()> applyPendingInput;
    // Raised after the layout and its option block were replaced, before changed.
    std::function<void()> afterLayoutChange;
    // The outcome of a command, for the main status bar.
    std::function<void(const QString& text)> onStatus;
    // Raised before a failure is told in a message: what stands above the editor's windows goes first.
    std::function<void()> beforeMessage;
    // The document's name changed (empty: not yet saved).
    std::function<void(const QString& fileName)> onDocumentFileNameChanged;
    // Runs the new-layout dialog on the options and the panel; true when it made a new layout. It calls
    // beforeReplacing once the user has chosen, before the choice replaces the layout. Empty while there
    // is no such dialog: "Neu..." then does nothing.
    std::function<bool(const std::function<void()>& beforeReplacing)> runNewLayoutDialog;

    const QString& DocumentFileName() const
    {
        return m_documentFileName;
    }
    void SetDocumentFileName(const QString& fileName);
    bool Modified() const
    {
        return m_modified;
    }
    void SetModified(bool modified)
    {
        m_modified = modified;
    }
    // Something changed the layout or its option block: the document counts as changed, and changed
    // tells the views.
    void ContentChanged();

    void NewLayout();
    void OpenDocument();
    // "Speichern": to the document's file, or through the save dialog when it has none. True when the
    // document was written.
    bool SaveCurrentDocument();
    bool SaveToDocumentFile();
    // "Speichern unter...": asks for a file until one may be written (or the user gives up).
    bool SaveDocumentWithDialog();
    bool SaveToChosenFile(const QString& fileName);
    void SaveAsTemplate();

    // Asks whether a changed document is to be saved. True when the caller may go on: nothing was
    // changed, the user said "Nein", or the document was saved.
    bool QuerySaveChanges();
    // The layout file named on the command line. A name of nothing that exists is ignored; a file that
    // cannot be read keeps the layout and says so in the status and, with the reader's complaints, on
    // stderr and in a message once the editor is shown. The document keeps no name either way:
    // "Speichern" asks for one.
    void LoadCommandLineFile(const QString& fileName);

signals:
    // The layout or its option block changed (an edit, or another layout taken in): whatever shows them
    // reads them again.
    void changed();

private:
    void layoutAboutToBeReplaced();
    // The layout was replaced by a new, opened or generated one.
    void layoutReplaced();
    void takePendingInput();
    // Values of the layout just read that the editor keeps but cannot show, and those the reader
    // changed (its notes), in German for the status.
    QString loadedValueNotes(const QStringList& readerNotes) const;
    // Saves the layout to the file; on failure shows failureStatus and tells the user why.
    bool writeTo(const QString& fileName, const QString& failureStatus);
    void status(const QString& text);
    void tell(const QString& text);

    TLetterPanel& m_panel;
    TOXLayoutOptionContainer& m_options;
    EditorDialogs& m_dialogs;
    QWidget* m_dialogParent;
    QString m_documentFileName;
    bool m_modified = false;
};

} // namespace vexedit
