#pragma once

#include "plugins/PlugInHookPoints.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TKwPlugInManager;
class TOrvexHostInterface;

// The plug-in services at the keyboard's hook points: one list of (plug-in position, service index)
// per hook id 11 to 23 and 25, built from the manager's plug-ins by service kind and id, and the list
// of always-running services (kinds 1 and 7), started when the lists are built and stopped when they
// are cleared. Each hook use of a service: Init, inputs in rising order, Execute with the host,
// outputs where the hook reads them, Done; a key is handed over as a fresh ILetterModel that is
// detached from the key when the use ends.
//
// A dispatch works through the list as it was when the hook was called, and skips entries whose
// plug-in or service no longer exists. When the manager's list is replaced, the always-running services
// stop before the old plug-ins are unloaded, and built lists are built anew from the new plug-ins.
//
// A hook is not entered again while it runs: what a service causes from inside a hook (a key event it
// sends through the host) passes that hook by.
class PlugInHookDispatch : public PlugInHookPoints
{
public:
    PlugInHookDispatch(TKwPlugInManager& manager, TOrvexHostInterface& host);
    ~PlugInHookDispatch() override;

    void BuildServiceHooks() override;
    void ClearServiceHooks() override;
    std::vector<ProvidedLayout> AskLayoutProviders() override;

    void NotifyAfterLetterClick(TLetterModel* key) override;
    void NotifyBeforeLetterClick(TLetterModel* key) override;
    void NotifyBeforeFocusChange(TLetterModel* key) override;
    void NotifyAfterFocusChange(TLetterModel* key) override;
    bool AskBeforeAction(TLetterModel* key, bool flag) override;
    void NotifyPlugInAction(TLetterModel* key, bool flag) override;
    bool AskBeforeActionKey(TLetterModel* key) override;
    void NotifyAfterActionKey(TLetterModel* key) override;
    std::uint8_t FilterVirtualKey(std::uint8_t vk) override;
    QString FilterLetterText(TLetterModel* key, const QString& text) override;
    void NotifyAfterTextKey(TLetterModel* key) override;
    void NotifyBeforeKeyEvents(TLetterModel* key, std::uint8_t vk, std::uint8_t flag) override;
    void NotifyAfterKeyEvents(TLetterModel* key, std::uint8_t vk, std::uint8_t flag) override;
    bool QueryToggleState(TLetterModel* key, bool& active) override;

    // True while the lists are built (between BuildServiceHooks and ClearServiceHooks).
    bool HooksBuilt() const
    {
        return m_built;
    }

    struct HookEntry
    {
        int plugIn;
        int service;
    };
    const std::vector<HookEntry>& HookList(int id) const;
    const std::vector<HookEntry>& AlwaysRunning() const
    {
        return m_alwaysRunning;
    }

private:
    // One service use of the hook: inputs gives the input values (the key's interface is passed in),
    // answer sees the output count and reads outputs through read.
    // key: the hook's key as it is at this use (nil when it has none, or when an earlier service of the
    // hook had the layout free it).
    using Inputs = std::function<std::vector<std::intptr_t>(TLetterModel* key, std::intptr_t keyInterface)>;
    using Answer = std::function<void(int outputCount, const std::function<std::intptr_t(int)>& read)>;
    void dispatch(int id, TLetterModel* key, const Inputs& inputs, const Answer& answer = {});
    // The key inputs: type, low byte of the effective virtual key, the interface.
    void notifyWithKey(int id, TLetterModel* key, std::intptr_t extra = -1);
    bool ask(int id, TLetterModel* key, std::intptr_t extra);
    void StartBackgroundServices();
    void StopBackgroundServices();

    TKwPlugInManager& m_manager;
    TOrvexHostInterface& m_host;
    QMetaObject::Connection m_beforeReplace;
    QMetaObject::Connection m_afterReplace;
    QMetaObject::Connection m_unloading;
    bool m_rebuildAfterReplace = false;
    std::array<std::vector<HookEntry>, 15> m_lists;
    // The hooks being dispatched now, by id: a hook is not entered again from inside itself.
    std::array<bool, 15> m_running{};
    std::vector<HookEntry> m_alwaysRunning;
    bool m_built = false;
};
