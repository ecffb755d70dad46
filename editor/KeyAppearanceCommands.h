#pragma once

#include "persistence/StandardTypes.h"
#include "persistence/TClassSaveStream.h"

#include <QColor>
#include <QFont>

#include <functional>

class QWidget;
class TLetterModel;
class TLetterPanel;

namespace vexedit {

class EditingCommands;
class EditorDialogs;

// The commands that change the active key's look and contents through a dialog: colours, fonts, a
// bitmap picture, and the built-in layout key made from a layout file. Each dialog starts with what it
// last held, not with the key's value; a cancelled dialog changes nothing.
//
// A picture or a layout text that the layout's file could not hold is refused when it is chosen, with
// a message that says the limit: the file holds a picture as hexadecimal text of twice its size, and
// no reader takes a layout file longer than TClassSaveStream::MaxFileSize.
class KeyAppearanceCommands
{
public:
    // The longest picture file taken: its text alone fills half a layout file's limit (32 MB).
    static constexpr std::int64_t MaxPictureFileSize = TClassSaveStream::MaxFileSize / 2;

    KeyAppearanceCommands(TLetterPanel& panel, EditingCommands& editing, EditorDialogs& dialogs, QWidget* dialogParent);

    // Raised after every change of the document.
    std::function<void()> onModified;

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

} // namespace vexedit
