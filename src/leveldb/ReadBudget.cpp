/*
 * Counts free bytes under a mutex; take() sleeps until enough are left, and a Grant returns its
 * share when destroyed or assigned over.
 */
#include "leveldb/ReadBudget.h"

#include <algorithm>

namespace LevelDB {

ReadBudget::Grant& ReadBudget::Grant::operator=(Grant&& other) noexcept {
    if (this != &other) {
        giveBack();
        budget = other.budget;
        bytes = other.bytes;
        other.budget = nullptr;
    }
    return *this;
}

void ReadBudget::Grant::giveBack() {
    if (budget) budget->giveBack(bytes);
    budget = nullptr;
}

ReadBudget::Grant ReadBudget::take(std::size_t bytes) {
    // With a limit of 100, a request for 150 takes 100; unclamped, its wait could never end.
    const std::size_t taken = std::min(bytes, limit);
    std::unique_lock lock(mutex);
    freed.wait(lock, [&] { return left >= taken; });
    left -= taken;
    return Grant(this, taken);
}

std::size_t ReadBudget::available() const {
    std::lock_guard lock(mutex);
    return left;
}

void ReadBudget::giveBack(std::size_t bytes) {
    {
        std::lock_guard lock(mutex);
        left += bytes;
    }
    // Waiters need different amounts, so all are woken to check again.
    freed.notify_all();
}

} // namespace LevelDB
