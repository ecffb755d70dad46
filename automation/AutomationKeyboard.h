#pragma once

#include <QString>

#include <functional>

class TKwAboutDialog;
class TMainForm;

// The parts of the keyboard the automation object reaches through slots rather than through TMainForm
// directly: the click sound, the plug-in manager and the about component. Each slot is wired in
// ForMainForm; an empty slot (in tests) makes its member fail with a clear message (or, for
// isPlugInInstalled, answer false).
struct AutomationKeyboard
{
    std::function<bool()> clickSoundActive;
    std::function<void(bool)> setClickSoundActive;
    std::function<QString()> clickSoundName;
    std::function<void(const QString&)> setClickSoundName;
    // The loaded plug-in's file name as listed, compared with A-Z in any case and everything else exactly.
    std::function<bool(const QString& fileName)> isPlugInInstalled;
    // The keyboard window's about component.
    std::function<TKwAboutDialog*()> aboutDialog;

    // Plug-in file names compare as listed: letters A to Z in any case, every other character (umlauts
    // included) only exactly.
    static bool SameListedName(const QString& listed, const QString& asked);

    // The slots as the keyboard window offers them.
    static AutomationKeyboard ForMainForm(TMainForm& form);
};
