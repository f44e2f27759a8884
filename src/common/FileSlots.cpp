/*
 * A counting semaphore: a mutex guards the number of free permits, and a condition variable parks
 * threads while it is zero.
 */
#include "common/FileSlots.h"

#include <condition_variable>
#include <mutex>

namespace {
std::mutex slotMutex;
std::condition_variable slotFreed;
int freeSlots = fileSlotCount;
} // namespace

void acquireFileSlot() {
    std::unique_lock lock(slotMutex);
    slotFreed.wait(lock, [] { return freeSlots > 0; });
    --freeSlots;
}

void releaseFileSlot() {
    {
        std::lock_guard lock(slotMutex);
        ++freeSlots;
    }
    // Notified after unlocking, so the woken thread finds the mutex free.
    slotFreed.notify_one();
}

int availableFileSlots() {
    std::lock_guard lock(slotMutex);
    return freeSlots;
}
