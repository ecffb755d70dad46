#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace vexedit {

// What a file dialog of the editor asks for: filters in Qt form ("OX-Layout Dateien (*.vxl)"), the
// suffix appended to a name typed without one, and the folder it opens in (empty: the current one).
struct FileDialogRequest
{
    QString title;
    QStringList filters;
    QString defaultSuffix;
    QString directory;
};

// The standard dialogs the editor's commands run: file dialogs, questions, messages, colour and font
// dialogs. The commands reach them only through this seam, so that tests answer them; the program uses
// EditorDialogsQt.
//
// Contract: every call is modal and returns the user's answer; a cancelled dialog gives an empty path,
// Answer::Cancel or no value. Closing a question box counts as Cancel.
class EditorDialogs
{
public:
    enum class Answer
    {
        Yes,
        No,
        Cancel,
    };

    virtual ~EditorDialogs() = default;

    virtual QString openFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // The dialog asks nothing about existing files: the editor asks itself.
    virtual QString saveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // A question with the buttons "&Ja", "&Nein" and "Abbrechen".
    virtual Answer askYesNoCancel(QWidget* parent, const QString& text) = 0;
    // A message with the button "OK".
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;

    // The title of the editor's message boxes.
    static QString messageTitle()
    {
        return QStringLiteral("Formwright für Kw Orvex");
    }
};

} // namespace vexedit
