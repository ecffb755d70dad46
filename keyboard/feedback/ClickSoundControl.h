#pragma once

#include <QString>

// The click sound as the automation server switches it, in memory only. ClickFeedback implements it.
class ClickSoundControl
{
public:
    virtual ~ClickSoundControl() = default;

    virtual bool ClickSoundActive() const = 0;
    virtual void SetClickSoundActive(bool value) = 0;
    virtual QString ClickSoundName() const = 0;
    virtual void SetClickSoundName(const QString& fileName) = 0;
};
