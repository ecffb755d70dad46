/*
 * Runs the editor's dialogs as modal Qt widgets built on the stack. Both file dialogs go through
 * runFileDialog, and questions and messages are message boxes whose custom buttons are mapped back
 * to Answer. The colour and font dialogs turn a rejected dialog into no value.
 */
#include "editor/EditorDialogsQt.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vexedit {

namespace {

// Open mode accepts only an existing file, and save mode accepts any name. Either returns the
// first selected path, or an empty string when the dialog is rejected or selects nothing.
QString runFileDialog(QWidget* parent, const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title, request.directory);
    dialog.setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("openFileDialog")
                                                         : QStringLiteral("saveFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The editor asks its own overwrite question, with its own answers.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(request.filters);
    // Qt appends the suffix to a name typed without one: with defaultSuffix "vxl", a typed "test"
    // comes back ending in "test.vxl".
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString EditorDialogsQt::openFileName(QWidget* parent, const FileDialogRequest& request)
{
    return runFileDialog(parent, request, QFileDialog::AcceptOpen);
}

QString EditorDialogsQt::saveFileName(QWidget* parent, const FileDialogRequest& request)
{
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

EditorDialogs::Answer EditorDialogsQt::askYesNoCancel(QWidget* parent, const QString& text)
{
    // NoButton leaves only the three buttons added below.
    QMessageBox box(QMessageBox::Question, messageTitle(), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("questionMessageBox"));
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Escape presses Abbrechen, and any close that leaves neither Ja nor Nein as the clicked
    // button falls through to Cancel.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Cancel;
}

void EditorDialogsQt::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, messageTitle(), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("messageMessageBox"));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // Enter and Escape both press OK, the only button.
    box.setEscapeButton(ok);
    box.exec();
}

std::optional<QColor> EditorDialogsQt::chooseColor(QWidget* parent, const QColor& initial)
{
    QColorDialog dialog(initial, parent);
    // An accepted dialog with an invalid colour counts as cancelled too.
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return dialog.selectedColor();
}

std::optional<QFont> EditorDialogsQt::chooseFont(QWidget* parent, const QFont& initial)
{
    QFontDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

} // namespace vexedit
