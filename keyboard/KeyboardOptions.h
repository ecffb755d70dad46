#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// The keyboard's options: the "Options" section of the settings key "KwOrvex". The user's own file is
// read when it has that section, otherwise the system-wide file (the default user's options); a
// missing value takes its default. The keyboard writes only "ShowStartUpInfo" (the start-up window);
// a user section that holds nothing else counts as absent, so writing it never hides the system-wide
// options from that user.
struct KeyboardOptions
{
    bool StupidEdit = false;
    bool RepeatedSimulation = false;
    bool UseUniCode = false;
    int SimulateKind = 5;
    int PostMessageDelay = 150;
    int FocusIntervall = 800;
    bool AutoBringToFront = true;
    bool KeyboardMoveAble = false;
    bool KeyboardResizeAble = false;
    int Left = 0;
    int Top = 0;
    int Width = 640;
    int ClientHeight = 180;
    int ScreenAlign = 0;
    bool AutoUpperCaption = false;
    bool StartSmall = false;
    bool Smallest = true;
    int SmallFormClientWidth = 160;
    int SmallFormClientHeight = 32;
    int SmallFormLeft = 160;
    int SmallFormTop = 32;
    int SmallestFormClientWidth = 160;
    int SmallestFormClientHeight = 32;
    int SmallestFormLeft = 160;
    int SmallestFormTop = 32;
    QString SmallestFormCaption;
    bool AutoActivate = false;
    bool RealControls = true;
    bool LeftMoveButtonsVisible = true;
    bool ActAsApplicationBar = false;
    bool SpeakOnClick = false;
    bool SoundOnClick = false;
    QString SoundOnClickName;
    int SpeakOnClickModule = 0;
    int Transparency = 255;
    QString KeyboardLayoutFilename;
    int LetterStyle = 5;
    // The program Ctrl+Alt+Del starts; empty: the first known system monitor found on PATH.
    QString SystemMonitorProgram;
    // Written by the start-up window when it closes; the keyboard shows that window all the same.
    bool ShowStartUpInfo = true;

    // Which file the values came from (empty when neither file has the section).
    QString Source;
    // One line per value that was present but could not be read (it keeps its default) or that lay
    // outside what the keyboard can use (the line names the value used instead).
    QStringList Problems;

    // The smallest free-placement window ("Width" x "ClientHeight") that still shows the side buttons
    // and a row of keys one can hit.
    static constexpr QSize MinimumSize{100, 40};
    // Positions and sizes beyond this are no screen's: capping them keeps window arithmetic in int.
    static constexpr int CoordinateLimit = 100000;
    // The layouts every keyboard lists ("LetterStyle" 9 to 11); plug-ins may list more behind them.
    static constexpr int BuiltInListedLayouts = 3;

    // Reads the options. readLayoutChoice: also read "KeyboardLayoutFilename" and "LetterStyle" (only
    // done when no command-line argument chose the layout). listedLayouts: the length of the layout
    // list that "LetterStyle" 9 onward selects from.
    static KeyboardOptions read(bool readLayoutChoice, int listedLayouts = BuiltInListedLayouts);
    // The user's settings file and the system-wide one.
    static QString userFile();
    static QString systemFile();
    // Sets "ShowStartUpInfo" in the user's [Options] section, creating the file or the section when
    // missing; every other line of the file stays as it is. False (with *error) when it cannot be saved.
    static bool writeShowStartUpInfo(bool value, QString* error = nullptr);
};
