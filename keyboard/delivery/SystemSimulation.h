#pragma once

#include "keyboard/delivery/DeliveryTask.h"
#include "keyboard/delivery/ModifierModes.h"
#include "platform/KeyMap.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DeliveryQueue;
class KeyEvents;
class ModifierKeys;
class PlugInHookPoints;
class TLetterModel;

// Synthesised system input for a key, by its type: the characters of character and Unicode keys on
// their keys with the modifiers their levels need (characters the keymap lacks on spare keys), the
// modifier toggles, the fixed keys and the key codes, with the plug-in hooks each type calls around its
// events. The modes are those of the click; realControls says whether the real modifier keys follow the
// panel's modes.
class SystemSimulation
{
public:
    SystemSimulation(KeyEvents& events,
                     ModifierKeys& modifiers,
                     const KeyMap& keyMap,
                     PlugInHookPoints& hooks,
                     DeliveryQueue& queue);

    // Whether the program the keys are meant for still has the focus: asked after a character had to
    // wait for its spare key. Once it answers false, the rest of the click or text is not typed (the log
    // says so): it would go to another program.
    using TargetKept = std::function<bool()>;

    // key: the values to type; hookKey: the key the plug-in hooks are shown, looked up at each hook (nil
    // once the layout has freed it).
    DeliveryTask simulate(TLetterModel& key,
                          std::weak_ptr<TLetterModel> hookKey,
                          ModifierModes modes,
                          bool realControls,
                          TargetKept targetKept = {});
    // A text without a key (the automation interface's Simulate), typed as a Unicode key types its
    // characters.
    DeliveryTask typeText(QString text, ModifierModes modes, bool realControls, TargetKept targetKept = {});

private:
    struct Context
    {
        ModifierModes modes;
        bool realControls = true;
        TargetKept targetKept;
    };

    // Types one character: on the keymap's key for it, or on a spare key.
    DeliveryTask typeCharacter(char32_t character, bool unicodeWait, Context context);
    DeliveryTask typeOnKey(char32_t character, CharacterKey key, bool unicodeWait, Context context);
    DeliveryTask typeOnSpareKey(char32_t character, Context context);
    void adjust(std::uint8_t need, const Context& context);
    void restore(std::uint8_t need, const Context& context);
    void sendKeyCodes(const std::vector<std::uint8_t>& codes);

    KeyEvents& m_events;
    ModifierKeys& m_modifiers;
    const KeyMap& m_keyMap;
    PlugInHookPoints& m_hooks;
    DeliveryQueue& m_queue;
    // The program the click was meant for lost the focus while a character waited: what is left of the
    // click is not typed.
    bool m_targetLost = false;
};
