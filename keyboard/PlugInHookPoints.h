#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class TLetterModel;

// The points at which plug-in services take part in key handling, one call per hook ID. Until the
// plug-in host exists there are no services: every call lets the keyboard go on unchanged. The host
// overrides these to dispatch to the services of each hook's list; tests override them to see where
// the keyboard calls them.
class PlugInHookPoints
{
public:
    virtual ~PlugInHookPoints() = default;

    // Rebuilds the hook lists and starts the always-running services (every time the keyboard window
    // is shown); clears them and stops those services (when it is destroyed).
    virtual void BuildServiceHooks()
    {}
    virtual void ClearServiceHooks()
    {}
    // 24: layouts that plug-ins supply, as (layout text, display name, unique id).
    struct ProvidedLayout
    {
        QString LayoutText;
        QString DisplayName;
        QString UniqueId;
    };
    virtual std::vector<ProvidedLayout> AskLayoutProviders()
    {
        return {};
    }

    virtual void NotifyAfterLetterClick(TLetterModel*) // 11
    {}
    virtual void NotifyBeforeLetterClick(TLetterModel*) // 12
    {}
    virtual void NotifyBeforeFocusChange(TLetterModel*) // 13
    {}
    virtual void NotifyAfterFocusChange(TLetterModel*) // 14
    {}
    // 15: false stops the internal action.
    virtual bool AskBeforeAction(TLetterModel*, bool /*flag*/)
    {
        return true;
    }
    virtual void NotifyPlugInAction(TLetterModel*, bool /*flag*/) // 16
    {}
    // 17: false stops the action key.
    virtual bool AskBeforeActionKey(TLetterModel*)
    {
        return true;
    }
    virtual void NotifyAfterActionKey(TLetterModel*) // 18
    {}
    // 19: the virtual key actually sent.
    virtual std::uint8_t FilterVirtualKey(std::uint8_t vk)
    {
        return vk;
    }
    // 20: the text actually typed.
    virtual QString FilterLetterText(TLetterModel*, const QString& text)
    {
        return text;
    }
    virtual void NotifyAfterTextKey(TLetterModel*) // 21
    {}
    virtual void NotifyBeforeKeyEvents(TLetterModel*, std::uint8_t /*vk*/, std::uint8_t /*flag*/) // 22
    {}
    virtual void NotifyAfterKeyEvents(TLetterModel*, std::uint8_t /*vk*/, std::uint8_t /*flag*/) // 23
    {}
    // 25: true when a service changed the state.
    virtual bool QueryToggleState(TLetterModel*, bool& /*active*/)
    {
        return false;
    }
};
