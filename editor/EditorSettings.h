#pragma once

#include <QRect>
#include <QString>

namespace vexedit {

// The editor's settings: the settings key "KwOrvexFormwright" (KwOrvexFormwright.ini in the user's
// config folder) with the sections MainApplication, KeyInspector and KeyStructure. Every value is
// written as text, flags as "1" or "0"; a value that is missing or no decimal number reads as its
// default, a flag as true when its number is not 0 (or it says "true"). Section and value names are
// found in any letter case.
struct EditorSettings
{
    bool ShowKeyInspector = true;
    bool ShowKeyStructure = true;
    bool AllowFastKeyInput = true;
    bool UseUniCode = false;
    bool ExecuteOXWithSystemMenu = false;
    // 0 normal, 1 minimised, 2 maximised. The main window's bounds are kept for the normal state only.
    int MainWindowState = 0;
    QRect MainWindow;
    QRect KeyInspector;
    QRect KeyStructure;
    // Whether the file gave the tool window's place (its left or top): not at the first start, when the
    // place is the default's, kept off the main window's title and menu bar (FirstToolWindowBounds).
    bool KeyInspectorPlaceStored = false;
    bool KeyStructurePlaceStored = false;
    // Whether the file gave any of the main window's bounds: not at the first start.
    bool MainWindowBoundsStored = false;

    // Reads the file; screen is the screen's rectangle that the position defaults are computed from.
    // A window of the normal state whose stored bounds lie (partly) off that screen is moved back onto
    // it, and made smaller where it is larger than the screen.
    static EditorSettings read(const QString& fileName, const QRect& screen);
    // Writes every value (the main window's bounds only in the normal state); the file's other lines,
    // comments included, stay as they are. False when the file could not be read or written; error
    // then says why and names the file.
    bool write(const QString& fileName, QString* error = nullptr) const;

    // The user's settings file.
    static QString userFile();
};

} // namespace vexedit
