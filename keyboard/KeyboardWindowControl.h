#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TKwAboutDialog;

// What only the keyboard window itself knows, as the automation server asks for it. MainFormServices
// answers it.
class KeyboardWindowControl
{
public:
    virtual ~KeyboardWindowControl() = default;

    // The keyboard window (closing it ends the program).
    virtual QWidget& KeyboardWindow() = 0;
    // Reads every option again and selects the first layout, as at start-up.
    virtual void ReadOptions() = 0;
    // The text of the hidden edit that mirrors the target control.
    virtual void SetEditText(const QString& text) = 0;
    // The loaded plug-ins' file names as listed.
    virtual QStringList PlugInFileNames() = 0;
    virtual TKwAboutDialog& AboutDialog() = 0;
};
