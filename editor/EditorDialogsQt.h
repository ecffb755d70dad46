#pragma once

#include "editor/EditorDialogs.h"

namespace vexedit {

// The editor's dialogs as Qt's own widgets. File dialogs are Qt's widget-based ones (same look and
// behaviour on every desktop, and the default suffix is honoured); the button texts of the message
// boxes are set in German here, whatever translation Qt found.
class EditorDialogsQt : public EditorDialogs
{
public:
    QString openFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override;
    Answer askYesNoCancel(QWidget* parent, const QString& text) override;
    void showMessage(QWidget* parent, const QString& text) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
};

} // namespace vexedit
