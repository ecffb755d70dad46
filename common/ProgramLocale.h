#pragma once

// Both programs speak German, whatever the user's locale (LANG, LC_ALL, LANGUAGE) says: their own texts
// are German, and so is what Qt shows of its own: dates and numbers in its file dialog, which come from
// the system locale, and the texts of its dialogs (Debian's qt6-translations-l10n, where installed).
class ProgramLocale
{
public:
    // First thing in main(), before the QApplication and before any other thread. Qt reads the system
    // locale from the environment once, at its first use: it reads it here from a German environment,
    // and the user's own is then put back, so that every program started from ours gets it unchanged.
    static void readGermanSystemLocale();
    // Once the QApplication exists: German as the default locale (the decimal comma of layout files),
    // Qt's German translations installed, and the file dialogs' columns fitted to German texts.
    static void installGermanTranslations();
};
