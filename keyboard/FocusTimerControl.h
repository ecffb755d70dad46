#pragma once

// The focus timer, which tracks the target and keeps the keyboard on top, as the automation server
// and the plug-ins switch it. FocusTracker implements it.
class FocusTimerControl
{
public:
    virtual ~FocusTimerControl() = default;

    virtual bool FocusTimerActive() const = 0;
    // An interval of 0 leaves it off (it would run without pause).
    virtual void StartFocusTimer() = 0;
    virtual void StopFocusTimer() = 0;
    // The visible keyboard windows above the others, without activating them.
    virtual void KeepOnTop() = 0;
};
