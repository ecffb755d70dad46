#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class TLetterModel;

// The points at which plug-in services take part in key handling, one call per hook ID (the ORVEX_HOOK_*
// names of orvex_plugin.h, given beside each call). The keyboard calls them; it needs nothing else of
// the plug-in host. Without a host there are no services: every call lets the keyboard go on unchanged.
// PlugInHookDispatch overrides these to dispatch to the services of each hook's list; tests override
// them to see where the keyboard calls them.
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
    // ORVEX_HOOK_LAYOUT_PROVIDER: layouts that plug-ins supply, as (layout text, display name, unique id).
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

    virtual void NotifyAfterLetterClick(TLetterModel*) // ORVEX_HOOK_AFTER_LETTER_CLICK
    {}
    virtual void NotifyBeforeLetterClick(TLetterModel*) // ORVEX_HOOK_BEFORE_LETTER_CLICK
    {}
    virtual void NotifyBeforeFocusChange(TLetterModel*) // ORVEX_HOOK_BEFORE_FOCUS_CHANGE
    {}
    virtual void NotifyAfterFocusChange(TLetterModel*) // ORVEX_HOOK_AFTER_FOCUS_CHANGE
    {}
    // ORVEX_HOOK_BEFORE_ACTION: false stops the internal or toggle action.
    virtual bool AskBeforeAction(TLetterModel*, bool /*flag*/)
    {
        return true;
    }
    virtual void NotifyPlugInAction(TLetterModel*, bool /*flag*/) // ORVEX_HOOK_PLUGIN_ACTION
    {}
    // ORVEX_HOOK_BEFORE_ACTION_KEY: false stops the action key.
    virtual bool AskBeforeActionKey(TLetterModel*)
    {
        return true;
    }
    virtual void NotifyAfterActionKey(TLetterModel*) // ORVEX_HOOK_AFTER_ACTION_KEY
    {}
    // ORVEX_HOOK_VIRTUAL_KEY: the virtual key actually sent.
    virtual std::uint8_t FilterVirtualKey(std::uint8_t vk)
    {
        return vk;
    }
    // ORVEX_HOOK_LETTER_TEXT: the text actually typed.
    virtual QString FilterLetterText(TLetterModel*, const QString& text)
    {
        return text;
    }
    virtual void NotifyAfterTextKey(TLetterModel*) // ORVEX_HOOK_AFTER_TEXT_KEY
    {}
    // ORVEX_HOOK_BEFORE_KEY_EVENTS
    virtual void NotifyBeforeKeyEvents(TLetterModel*, std::uint8_t /*vk*/, std::uint8_t /*flag*/)
    {}
    // ORVEX_HOOK_AFTER_KEY_EVENTS
    virtual void NotifyAfterKeyEvents(TLetterModel*, std::uint8_t /*vk*/, std::uint8_t /*flag*/)
    {}
    // ORVEX_HOOK_TOGGLE_STATE: true when a service changed the state.
    virtual bool QueryToggleState(TLetterModel*, bool& /*active*/)
    {
        return false;
    }
};
