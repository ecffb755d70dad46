#pragma once

#include "keyboard/delivery/DeliveryTask.h"

#include <functional>

class DeliveryQueue;

// Waits, without blocking, while a character's spare key is being made ready: asks prepare (the
// injector's or the message sender's prepareCharacter) until it answers 0 (ready) or less (the character
// cannot be typed), pausing as long as it says or until the queue is woken (a program has read what it
// was typed). The platform gives up on a character long before Patience; the bound is the delivery's own,
// so that no answer of the platform can keep a click from ending.
struct SpareKeyWait
{
    static constexpr int PatienceMs = 30000;

    bool waited = false;  // some time passed before the key was ready
    bool ready = true;    // false: the patience ran out
    bool typeable = true; // false: the platform said it cannot be typed (and told the log why)
};

DeliveryTask waitForSpareKey(DeliveryQueue& queue, std::function<int()> prepare, SpareKeyWait& result);
