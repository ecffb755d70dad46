/*
 * Drives the document through new, open, save, save under a name, template and command-line load,
 * and keeps the file name and the modified flag in step with each outcome. Loads and saves run
 * through LoadLayoutFile and SaveLayoutFile on the one panel and option block. A layout that
 * really changes runs layoutAboutToBeReplaced and then layoutReplaced. Each result is reported
 * through the optional hooks, and any hook left unset is skipped.
 */
#include "editor/DocumentCycle.h"

#include "editor/EditorDialogs.h"
#include "editor/LoadedValueNotes.h"
#include "editor/TemplateDirectory.h"
#include "editor/dialogs/BusyCursor.h"
#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <cstdio>

namespace vexedit {

namespace {

// Failed loads and saves, and a template folder that cannot be made, are logged under this
// category, so QT_LOGGING_RULES can show or silence them.
Q_LOGGING_CATEGORY(lcDocument, "orvex.editor.document")

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// What the user is told of a file that did not load: the reader's first complaints, each with its line.
QString loadFailureText(const QString& fileName, const QStringList& errors)
{
    // At most the first five complaints are listed: eight errors show five lines, two show two.
    // The file appears by its bare name, without its folder.
    return QStringLiteral("Die Datei \"%1\" konnte nicht geladen werden:\n%2")
        .arg(nameOf(fileName), errors.mid(0, 5).join(u'\n'));
}

FileDialogRequest layoutSaveRequest(const QString& currentFile)
{
    FileDialogRequest request;
    request.filters = QStringList{QStringLiteral("OX Layout Dateien (*.vxl)"), QStringLiteral("Alle Dateien (*)")};
    request.defaultSuffix = QStringLiteral("vxl");
    // The save dialog starts in the current file's folder. With no file yet, directory stays
    // unset.
    if (!currentFile.isEmpty())
        request.directory = QFileInfo(currentFile).absolutePath();
    return request;
}

} // namespace

DocumentCycle::DocumentCycle(TLetterPanel& panel,
                             TOXLayoutOptionContainer& options,
                             EditorDialogs& dialogs,
                             QWidget* dialogParent)
    : m_panel(panel)
    , m_options(options)
    , m_dialogs(dialogs)
    , m_dialogParent(dialogParent)
{}

void DocumentCycle::status(const QString& text)
{
    // Every hook is optional: one left unset is skipped, so the cycle also works with nothing
    // attached.
    if (onStatus)
        onStatus(text);
}

void DocumentCycle::tell(const QString& text)
{
    if (beforeMessage)
        beforeMessage();
    m_dialogs.showMessage(m_dialogParent, text);
}

void DocumentCycle::ContentChanged()
{
    // The flag is set before changed is emitted, so a slot that reads Modified() already sees
    // true.
    m_modified = true;
    emit changed();
}

QString DocumentCycle::loadedValueNotes(const QStringList& readerNotes) const
{
    return LoadedValueNotes(m_options, *m_panel.LetterLineModel(), readerNotes);
}

void DocumentCycle::takePendingInput()
{
    if (applyPendingInput)
        applyPendingInput();
}

void DocumentCycle::layoutAboutToBeReplaced()
{
    if (beforeLayoutChange)
        beforeLayoutChange();
}

void DocumentCycle::layoutReplaced()
{
    // afterLayoutChange has finished before any slot of changed runs.
    if (afterLayoutChange)
        afterLayoutChange();
    emit changed();
}

void DocumentCycle::SetDocumentFileName(const QString& fileName)
{
    m_documentFileName = fileName;
    if (onDocumentFileNameChanged)
        onDocumentFileNameChanged(fileName);
}

void DocumentCycle::NewLayout()
{
    // With no dialog attached nothing is asked. A save that is refused or fails at the question
    // also ends here, and the layout stays as it was.
    if (!runNewLayoutDialog || !QuerySaveChanges())
        return;
    // The dialog itself raises layoutAboutToBeReplaced once the user has chosen, so a cancelled
    // dialog releases nothing. False means nothing changed.
    if (!runNewLayoutDialog([this] {
            layoutAboutToBeReplaced();
        }))
        return;
    m_panel.RebuildLetterButtons();
    layoutReplaced();
    // A new layout has no name, so the next "Speichern" asks for one. The fresh layout counts as
    // unchanged.
    SetDocumentFileName(QString());
    m_modified = false;
}

void DocumentCycle::OpenDocument()
{
    if (!QuerySaveChanges())
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Layoutdatei als Projekt öffnen");
    request.filters = QStringList{QStringLiteral("OX-Layout Dateien (*.vxl)"), QStringLiteral("Alle Dateien (*)")};
    request.defaultSuffix = QStringLiteral("vxl");
    if (!m_documentFileName.isEmpty())
        request.directory = QFileInfo(m_documentFileName).absolutePath();
    const QString fileName = m_dialogs.openFileName(m_dialogParent, request);
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    // Loading a layout of thousands of keys takes a moment.
    BusyCursor::showUntilIdle();
    QStringList errors;
    QStringList readerNotes;
    // A failed load leaves layout and options as they were: the views, the active key included, stay in
    // step. A load that went through has retired the keys of the old layout, which live on until the
    // event loop turns: they are let go of now.
    if (!LoadLayoutFile(fileName, m_options, m_panel, &errors, &readerNotes)) {
        // The log gets every complaint joined with "; ", while the message shows at most five.
        qCWarning(lcDocument).noquote() << fileName << errors.join(QStringLiteral("; "));
        status(QStringLiteral("FEHLER beim Laden..."));
        tell(loadFailureText(fileName, errors));
        return;
    }
    // Both hooks run only after a load that went through, and in this order, so a file that failed
    // raises neither.
    layoutAboutToBeReplaced();
    layoutReplaced();
    // With no notes the text ends in ". " and nothing else. trimmed() drops the trailing space,
    // leaving "a.vxl" geladen.
    status(QStringLiteral("\"%1\" geladen. %2").arg(nameOf(fileName), loadedValueNotes(readerNotes)).trimmed());
    SetDocumentFileName(fileName);
    m_modified = false;
}

bool DocumentCycle::writeTo(const QString& fileName, const QString& failureStatus)
{
    QString error;
    if (SaveLayoutFile(fileName, m_options, m_panel, &error))
        return true;
    qCWarning(lcDocument).noquote() << error;
    status(failureStatus);
    tell(error);
    return false;
}

bool DocumentCycle::SaveCurrentDocument()
{
    takePendingInput();
    // Each save entry point takes pending input itself, so this still holds when one is called
    // directly rather than through here.
    return m_documentFileName.isEmpty() ? SaveDocumentWithDialog() : SaveToDocumentFile();
}

bool DocumentCycle::SaveToDocumentFile()
{
    takePendingInput();
    if (!writeTo(m_documentFileName, QStringLiteral("FEHLER beim Speichern...")))
        return false;
    status(QStringLiteral("\"%1\" gespeichert.").arg(nameOf(m_documentFileName)));
    m_modified = false;
    return true;
}

bool DocumentCycle::SaveDocumentWithDialog()
{
    takePendingInput();
    // The loop ends only through a return. "Nein" to overwriting opens the dialog again, "Ja"
    // writes, and "Abbrechen" or an empty name gives up.
    for (;;) {
        const QString fileName = m_dialogs.saveFileName(m_dialogParent, layoutSaveRequest(m_documentFileName));
        if (fileName.isEmpty())
            return false;
        if (!QFileInfo::exists(fileName))
            return SaveToChosenFile(fileName);
        const auto answer = m_dialogs.askYesNoCancel(
            m_dialogParent, QStringLiteral("Datei \"%1\" existiert bereits, Überschreiben ?").arg(nameOf(fileName)));
        if (answer == EditorDialogs::Answer::Yes)
            return SaveToChosenFile(fileName);
        if (answer == EditorDialogs::Answer::Cancel)
            return false;
    }
}

bool DocumentCycle::SaveToChosenFile(const QString& fileName)
{
    takePendingInput();
    // A failed save keeps the document's name: its file, if any, is intact.
    if (!writeTo(fileName, QStringLiteral("FEHLER beim Speichern...")))
        return false;
    SetDocumentFileName(fileName);
    status(QStringLiteral("\"%1\" gespeichert.").arg(nameOf(fileName)));
    m_modified = false;
    return true;
}

void DocumentCycle::SaveAsTemplate()
{
    takePendingInput();
    FileDialogRequest request;
    request.filters = QStringList{QStringLiteral("Layout-Templates (*.vxt)")};
    request.defaultSuffix = QStringLiteral("vxt");
    // A folder that cannot be made is only logged, and the dialog is still pointed at it.
    if (!EnsureTemplateDirectory())
        qCWarning(lcDocument).noquote() << "cannot create" << TemplateDirectory();
    request.directory = TemplateDirectory();
    const QString fileName = m_dialogs.saveFileName(m_dialogParent, request);
    if (fileName.isEmpty())
        return;
    // The template is a copy: the document keeps its name and its changed state.
    if (writeTo(fileName, QStringLiteral("FEHLER beim Speichern des Templates \"%1\".").arg(nameOf(fileName))))
        status(QStringLiteral("Template \"%1\" wurde gespeichert.").arg(nameOf(fileName)));
}

bool DocumentCycle::QuerySaveChanges()
{
    takePendingInput();
    if (!m_modified)
        return true;
    switch (m_dialogs.askYesNoCancel(
        m_dialogParent, QStringLiteral("Das Layout wurde geändert. Sollen die Änderungen gespeichert werden?"))) {
    case EditorDialogs::Answer::Yes:
        // The save's own result is returned: a cancelled save dialog or a failed write gives
        // false, so the caller stops too.
        return SaveCurrentDocument();
    case EditorDialogs::Answer::No:
        return true;
    case EditorDialogs::Answer::Cancel:
        break;
    }
    return false;
}

void DocumentCycle::LoadCommandLineFile(const QString& fileName)
{
    // Whatever is there is read: what is no layout file (a folder, a named pipe) is said to be so.
    if (!QFileInfo::exists(fileName))
        return;
    BusyCursor::showUntilIdle();
    QStringList errors;
    QStringList readerNotes;
    if (!LoadLayoutFile(fileName, m_options, m_panel, &errors, &readerNotes)) {
        // Each complaint gets its own line with the program prefix: errors a and b print "vexedit:
        // f: a" and "vexedit: b".
        std::fprintf(
            stderr, "vexedit: %s: %s\n", qPrintable(fileName), qPrintable(errors.join(QStringLiteral("\nvexedit: "))));
        status(QStringLiteral("FEHLER beim Laden..."));
        // Once the editor is on the screen, so that the message comes up over it and its splash.
        const QString text = loadFailureText(fileName, errors);
        // A zero-delay singleShot runs once the event loop turns, and is dropped if m_dialogParent
        // is destroyed first. Without a parent the message is told at once.
        if (m_dialogParent)
            QTimer::singleShot(0, m_dialogParent, [this, text] {
                tell(text);
            });
        else
            tell(text);
        return;
    }
    layoutAboutToBeReplaced();
    layoutReplaced();
    // Unlike OpenDocument, success sets no name, and the status is shown only when there are
    // notes.
    m_modified = false;
    if (const QString notes = loadedValueNotes(readerNotes); !notes.isEmpty())
        status(notes);
}

} // namespace vexedit
