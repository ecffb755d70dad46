#pragma once

#include "persistence/StandardTypes.h"

#include <QColor>
#include <QFont>

#include <functional>

class EditingCommands;
class EditorDialogs;
class QWidget;
class TLetterModel;
class TLetterPanel;

// The commands that change the active key's look and contents through a dialog: colours, fonts, a
// bitmap picture, and the built-in layout key made from a layout file. Each dialog starts with what it
// last held, not with the key's value; a cancelled dialog changes nothing.
class KeyAppearanceCommands
{
public:
    KeyAppearanceCommands(TLetterPanel& panel, EditingCommands& editing, EditorDialogs& dialogs, QWidget* dialogParent);

    // Raised after every change of the document.
    std::function<void()> onModified;
    // Raised when the options page and the panel must be refreshed from the model.
    std::function<void()> onReloadLayoutOptions;

    void SelectColor();
    void SelectLetterColor();
    void SetStandardColors();
    void SelectLetterFont();
    void SelectAllLetterFont();
    void OpenExternalPicture();
    void ClearPicture();
    void GetBuiltInLayoutKey();

private:
    void changed();
    // The colour dialog, starting from the colour it last held, for one colour field of the active key.
    void chooseColorFor(TColor TLetterModel::*field);

    TLetterPanel& m_panel;
    EditingCommands& m_editing;
    EditorDialogs& m_dialogs;
    QWidget* m_dialogParent;
    // What each dialog last held: ColorDialog1, FontDialog1, FontDialog2.
    QColor m_lastColor = Qt::white;
    QFont m_lastLetterFont;
    QFont m_lastAllLettersFont;
};
