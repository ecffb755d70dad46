/*
 * Polls prepare, pausing on the queue between answers, until it answers 0 or less or PatienceMs
 * has passed since the first call.
 */
#include "keyboard/delivery/SpareKeyWait.h"

#include "keyboard/delivery/DeliveryQueue.h"

#include <QElapsedTimer>

DeliveryTask waitForSpareKey(DeliveryQueue& queue, std::function<int()> prepare, SpareKeyWait& result)
{
    QElapsedTimer clock;
    clock.start();
    int wait = prepare();
    for (; wait > 0; wait = prepare()) {
        // Checked before each pause, so a timeout leaves typeable at its default of true and sets
        // only ready to false.
        if (clock.elapsed() >= SpareKeyWait::PatienceMs) {
            result.ready = false;
            co_return;
        }
        result.waited = true;
        co_await queue.pauseUntilWoken(wait);
    }
    result.typeable = wait == 0;
}
