#include "automation/AutomationKeyboard.h"

#include "keyboard/TMainForm.h"

AutomationKeyboard AutomationKeyboard::ForMainForm(TMainForm& form)
{
    AutomationKeyboard k;
    // Until the keyboard can change its click sound at run time, the options' values are read here and
    // the setters stay empty.
    k.clickSoundActive = [&form] {
        return form.Options().SoundOnClick;
    };
    k.clickSoundName = [&form] {
        return form.Options().SoundOnClickName;
    };
    return k;
}
