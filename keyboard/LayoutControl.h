#pragma once

#include "keyboard/LayoutList.h"
#include "layout/LetterPanelBasic.h"

#include <QString>

struct TChangeLayoutFields;

// The layout in the panel and the layout list, as the automation server, the plug-ins and the actions
// change them. LayoutCommands implements it. A layout selected by id or posted takes effect when the
// keyboard window handles the posted command, after the call.
class LayoutControl
{
public:
    virtual ~LayoutControl() = default;

    // The panel's built-in style and the layout file it holds.
    virtual TLetterPanelStyle LetterStyle() const = 0;
    virtual void SetLetterStyle(TLetterPanelStyle style) = 0;
    virtual QString KeyboardLayoutFilename() const = 0;
    // Rebuilds the keys and their toggle states.
    virtual void RefreshLayout() = 0;
    virtual void RefreshToggleStates() = 0;
    // Marks the mouse-button swap toggle keys active or not.
    virtual void UpdateSwapMouseToggles(bool active) = 0;
    virtual bool LoadLayoutFile(const QString& fileName) = 0;
    virtual bool SaveLayoutFile(const QString& fileName) = 0;
    virtual bool SetLayoutByUniqueId(const QString& uniqueId) = 0;
    virtual void PostChangeLayout(const TChangeLayoutFields& fields) = 0;
    virtual void PostLayoutSelection(int index) = 0;
    virtual const TLayoutList& LayoutList() const = 0;
    // The listed layout shown now, -1 when the layout came from anywhere else.
    virtual int CurrentLayoutIndex() const = 0;
};
