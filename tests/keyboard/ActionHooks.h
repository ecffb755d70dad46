#pragma once

// A plug-in hook object for the action tests: records hooks 15 to 18 in one log with the key's action
// name (and the flag), and can stop an action at hook 15 or 17.
#include "layout/TLetterModel.h"
#include "persistence/Windows1252.h"
#include "plugins/PlugInHookPoints.h"

#include <QStringList>

#include <functional>

class ActionHooks : public PlugInHookPoints
{
public:
    QStringList log;
    bool stopAt15 = false;
    bool stopAt17 = false;
    // Called inside hook 15 and 17, to see what has happened before them (or to free the key).
    std::function<void()> during15;
    std::function<void()> during17;

    bool AskBeforeAction(TLetterModel* key, bool flag) override
    {
        log << QStringLiteral("15 %1 %2").arg(name(key)).arg(int(flag));
        if (during15)
            during15();
        return !stopAt15;
    }
    void NotifyPlugInAction(TLetterModel* key, bool flag) override
    {
        log << QStringLiteral("16 %1 %2").arg(name(key)).arg(int(flag));
    }
    bool AskBeforeActionKey(TLetterModel* key) override
    {
        log << QStringLiteral("17 %1").arg(name(key));
        if (during17)
            during17();
        return !stopAt17;
    }
    void NotifyAfterActionKey(TLetterModel* key) override
    {
        log << QStringLiteral("18 %1").arg(name(key));
    }

private:
    static QString name(TLetterModel* key)
    {
        return key ? ansiToUnicode(key->ActionName) : QStringLiteral("(none)");
    }
};
