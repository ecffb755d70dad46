#pragma once

#include "keyboard/LayoutControl.h"
#include "keyboard/LayoutList.h"
#include "layout/TOXLayoutOptionContainer.h"
#include "persistence/AnsiString.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <functional>

class PlugInHookPoints;
class QObject;
class TClassSaveStream;
class TLayoutCommandEvent;
class TLetterPanel;
struct TChangeLayoutFields;

// The layouts the keyboard can show and the changes between them: the list of built-in and plug-in
// layouts, the layout command (posted as a TLayoutCommandEvent to the keyboard window, which hands it
// back to WMLayoutCommand), loading and saving layouts in the panel, the option block of the last
// loaded layout, the remembered layout text and which listed layout is shown.
class LayoutCommands final : public LayoutControl
{
    Q_DECLARE_TR_FUNCTIONS(LayoutCommands)

public:
    // commandTarget: the object the layout commands are posted to.
    LayoutCommands(TLetterPanel& panel, PlugInHookPoints& hooks, QObject& commandTarget);
    ~LayoutCommands() override;

    // Called before a layout is read into the panel, and after a read that failed, so that the
    // placement can start from its configured alignment and go back to the old one.
    std::function<void()> onLoadStarting;
    std::function<void()> onLoadFailed;
    // Called after the panel has been given a new layout (loaded or a built-in style) and rebuilt.
    std::function<void()> onLayoutRefreshed;

    void RegisterBuiltInLayouts();
    // The built-in layouts followed by the layouts plug-ins supply.
    void BuildLayoutList();
    // Posts the selection of a listed layout; an index outside the list does nothing.
    void PostLayoutSelection(int index) override;
    // Posts the selection of the listed layout with exactly this id (case counts); false when there is
    // none or its text is empty.
    bool SetLayoutByUniqueId(const QString& uniqueId) override;
    // Posts the command that a "changelayoutaction" key names.
    void PostChangeLayout(const TChangeLayoutFields& fields) override;
    // Carries out a posted layout command. Bad commands and failed loads leave the layout shown.
    void WMLayoutCommand(const TLayoutCommandEvent& command);

    // The first layout from the options: a listed one for a style number past the built-in styles, else
    // that built-in style, or the layout file for style 0.
    void SelectLayoutFromOptions(const QString& layoutFileName, int letterStyle);
    // The first layout from the command line: a layout file or the unique id of a listed layout.
    void SelectLayoutFromArgument(const QString& argument);

    TLetterPanelStyle LetterStyle() const override;
    void SetLetterStyle(TLetterPanelStyle style) override;
    QString KeyboardLayoutFilename() const override;
    void RefreshLayout() override;
    // Asks the plug-ins for the state of every toggle key.
    void RefreshToggleStates() override;
    void UpdateSwapMouseToggles(bool active) override;
    // Remembers the layout shown now; its text is made when it is first asked for (before the layout
    // changes, at the latest).
    void RememberLayoutText();
    bool LoadLayoutFile(const QString& fileName) override;
    bool LoadLayoutFromStream(TClassSaveStream& stream, bool remember);
    bool SaveLayoutFile(const QString& fileName) override;

    // The listed layouts, every text read.
    const TLayoutList& LayoutList() const override;
    // How many layouts are listed, without reading their texts.
    int LayoutCount() const
    {
        return static_cast<int>(m_layoutList.size());
    }
    // The listed layout shown now, -1 when the layout came from anywhere else.
    int CurrentLayoutIndex() const override
    {
        return m_currentLayoutIndex;
    }
    void ForgetListedLayout()
    {
        m_currentLayoutIndex = -1;
    }
    const AnsiString& RememberedLayoutText() const;
    TOXLayoutOptionContainer& LayoutOptions()
    {
        return m_layoutOptions;
    }
    const TOXLayoutOptionContainer& LayoutOptions() const
    {
        return m_layoutOptions;
    }

private:
    void post(std::uint16_t command, std::uint16_t argument, AnsiString text);
    bool loadLayoutText(const AnsiString& text, bool remember);
    // Reads the text of a built-in entry that has not been read yet.
    const AnsiString& textOf(const TLayoutListEntry& entry) const;
    // Makes the text of a remembered layout before the panel's layout changes.
    void makeRememberedText() const;
    // Refreshes the toggles once the panel has built the controls a refresh was asked for.
    void refreshTogglesOfNewControls();

    TLetterPanel& m_panel;
    PlugInHookPoints& m_hooks;
    QObject& m_commandTarget;
    TOXLayoutOptionContainer m_layoutOptions;
    TLayoutList m_builtInLayouts;
    mutable TLayoutList m_layoutList;
    int m_currentLayoutIndex = -1;
    mutable AnsiString m_rememberedLayoutText;
    mutable bool m_rememberPending = false;
    // A toggle refresh waits for the controls the panel builds when it is shown.
    bool m_toggleRefreshPending = false;
    bool m_swapMouseActive = false;
};
