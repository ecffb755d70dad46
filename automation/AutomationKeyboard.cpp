/*
 * Wires the automation keyboard slots to a TMainForm and compares listed plug-in file names,
 * folding only the ASCII lowercase letters, so that a name matches its listed spelling in any A-Z
 * case.
 */
#include "automation/AutomationKeyboard.h"

#include "keyboard/KeyboardActions.h"
#include "keyboard/TMainForm.h"
#include "plugins/TKwPlugInManager.h"

#include <algorithm>

// Names of different lengths never match. Otherwise each pair of characters is compared after a-z
// is raised to A-Z, so "plug.dll" equals "PLUG.DLL" but "ä" does not equal "Ä".
bool AutomationKeyboard::SameListedName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QChar x = a.at(i);
        QChar y = b.at(i);
        if (x >= u'a' && x <= u'z')
            x = QChar(x.unicode() - 32);
        if (y >= u'a' && y <= u'z')
            y = QChar(y.unicode() - 32);
        if (x != y)
            return false;
    }
    return true;
}

AutomationKeyboard AutomationKeyboard::ForMainForm(TMainForm& form)
{
    AutomationKeyboard k;
    // Every slot captures form by reference, so the returned struct must not be used after form is
    // gone.
    k.clickSoundActive = [&form] {
        return form.GetSoundOnClick();
    };
    k.setClickSoundActive = [&form](bool value) {
        form.SetSoundOnClick(value);
    };
    k.clickSoundName = [&form] {
        return form.GetSoundOnClickName();
    };
    k.setClickSoundName = [&form](const QString& fileName) {
        form.SetSoundOnClickName(fileName);
    };
    k.isPlugInInstalled = [&form](const QString& fileName) {
        const QStringList listed = form.PlugInManager().FileNames();
        return std::any_of(listed.begin(), listed.end(), [&fileName](const QString& name) {
            return SameListedName(name, fileName);
        });
    };
    k.aboutDialog = [&form] {
        return &form.Actions().AboutDialog();
    };
    return k;
}
