#pragma once

#include "keyboard/LayoutList.h"
#include "layout/LetterPanelBasic.h"
#include "platform/WindowHandle.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;
class TKwAboutDialog;

// What the automation server may ask of the keyboard: its three windows and small mode, the placement
// of the keyboard window, the delivery settings and the remembered target, the focus timer, text
// delivery, the layout in the panel and the layout list, the options, the click sound, the plug-in
// list and the about box. Everything runs on the GUI thread; a layout selection by id is posted and
// takes effect after the call.
class KeyboardForAutomation
{
public:
    virtual ~KeyboardForAutomation() = default;

    // The keyboard window (closing it ends the program), the small and the smallest window.
    virtual QWidget& KeyboardWindow() = 0;
    virtual QWidget& SmallWindow() = 0;
    virtual QWidget& SmallestWindow() = 0;
    virtual QString SmallestModeCaption() = 0;
    // Lasts until the next small mode, which takes the caption from the options again.
    virtual void SetSmallestModeCaption(const QString& caption) = 0;

    virtual void EnterSmallMode() = 0;
    virtual bool InSmallMode() = 0;
    virtual bool InSmallestMode() = 0;
    virtual void SmallMoveUp() = 0;
    virtual void SmallMoveDown() = 0;
    virtual void SmallMoveLeft() = 0;
    virtual void SmallMoveRight() = 0;
    // The small (smallest) window's bounds, corrected onto the screen as every placement of it is.
    virtual void SetSmallWindowBounds(bool smallest, const QRect& bounds) = 0;

    // The keyboard window's border (a caption bar to move it by, and a resizing frame).
    virtual void ApplyBorderStyle(bool moveAble, bool resizeAble) = 0;
    // The window style that follows AutoActivate, with the transparency.
    virtual void ApplyNoActivateStyle() = 0;
    // The keyboard window's outer bounds, as its placement keeps them.
    virtual void SetKeyboardBounds(const QRect& bounds) = 0;
    // To the top (bottom) edge; to the left (right) one while docked at a side.
    virtual void MoveUp() = 0;
    virtual void MoveDown() = 0;
    // Places the window as the loaded layout's options ask.
    virtual void ApplyLayoutPlacement() = 0;

    // The delivery settings and the remembered target window and focus control.
    virtual bool GetAutoActivate() = 0;
    // Also lets the keyboard window take the focus, or not.
    virtual void SetAutoActivate(bool value) = 0;
    virtual std::uint8_t GetSimulateKind() = 0;
    virtual void SetSimulateKind(std::uint8_t kind) = 0;
    virtual bool GetRepeatedSimulation() = 0;
    virtual void SetRepeatedSimulation(bool value) = 0;
    virtual bool GetStupidEdit() = 0;
    virtual void SetStupidEdit(bool value) = 0;
    virtual WindowHandle GetCurrentWindowHandle() = 0;
    virtual void SetCurrentWindowHandle(WindowHandle window) = 0;
    virtual WindowHandle GetCurrentFocusHandle() = 0;
    virtual void SetCurrentFocusHandle(WindowHandle window) = 0;

    // The focus timer, which tracks the target and keeps the keyboard on top.
    virtual bool FocusTimerActive() = 0;
    virtual void StartFocusTimer() = 0;
    virtual void StopFocusTimer() = 0;

    // The text of the hidden edit that mirrors the target control.
    virtual void SetEditText(const QString& text) = 0;
    // Delivers a text without a key, in its turn after the clicks before it: the message kinds send it
    // as the edit's text, system input types it. finished(true) once all of it is out; false when the
    // delivery was ended first (the keyboard closes).
    virtual void SimulateText(const QString& text, std::function<void(bool delivered)> finished) = 0;

    // The panel's built-in style and the layout file named in the options.
    virtual TLetterPanelStyle LetterStyle() = 0;
    virtual void SetLetterStyle(TLetterPanelStyle style) = 0;
    virtual QString KeyboardLayoutFilename() = 0;
    // Rebuilds the keys and their toggle states.
    virtual void RefreshLayout() = 0;
    virtual bool LoadLayoutFile(const QString& fileName) = 0;
    virtual bool SaveLayoutFile(const QString& fileName) = 0;
    virtual bool SetLayoutByUniqueId(const QString& uniqueId) = 0;
    virtual const TLayoutList& LayoutList() = 0;
    // The listed layout shown now, -1 when the layout came from anywhere else.
    virtual int CurrentLayoutIndex() = 0;
    // Reads every option again and selects the first layout, as at start-up.
    virtual void ReadOptions() = 0;

    // The click sound, changed in memory only.
    virtual bool GetSoundOnClick() = 0;
    virtual void SetSoundOnClick(bool value) = 0;
    virtual QString GetSoundOnClickName() = 0;
    virtual void SetSoundOnClickName(const QString& fileName) = 0;
    // The loaded plug-ins' file names as listed.
    virtual QStringList PlugInFileNames() = 0;
    virtual TKwAboutDialog& AboutDialog() = 0;
};
