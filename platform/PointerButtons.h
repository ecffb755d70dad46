#pragma once

// The order of the pointer's first and third button: the stand-in for SwapMouseButton. Swapped means
// the left button acts as the right one and the other way round, for every program on the display.
class PointerButtons
{
public:
    enum class Outcome
    {
        Done,
        // A button is held down at this moment; the server refuses to change the order then. Trying
        // again once it is released will succeed.
        Busy,
        // There is no pointer mapping to change (no display, fewer than three buttons).
        Failed,
    };

    virtual ~PointerButtons() = default;

    // Sets buttons 1 and 3 to swapped or normal order; the other buttons keep their mapping.
    virtual Outcome setSwapped(bool swapped) = 0;
    // The order the display has now, read back from it (another program may have changed it).
    virtual bool isSwapped() const = 0;
};
