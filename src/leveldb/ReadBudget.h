#pragma once
// The bytes of table files the readers of one run hold at once, shared by its threads, so
// that what a render holds does not grow with its thread count. A reader takes a grant
// for the bytes it is about to read and gives it back with them; when too few are free it
// waits for other readers to give theirs back. A reader holds one grant at a time, so
// every wait ends.

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace LevelDB {

class ReadBudget {
public:
    explicit ReadBudget(std::size_t limit) : limit(limit), left(limit) {}

    class Grant {
    public:
        Grant() = default;
        Grant(ReadBudget* budget, std::size_t bytes) : budget(budget), bytes(bytes) {}
        ~Grant() { giveBack(); }
        Grant(Grant&& other) noexcept : budget(other.budget), bytes(other.bytes) { other.budget = nullptr; }
        Grant& operator=(Grant&& other) noexcept;
        Grant(const Grant&) = delete;
        Grant& operator=(const Grant&) = delete;

    private:
        void giveBack();
        ReadBudget* budget = nullptr;
        std::size_t bytes = 0;
    };

    // Waits until `bytes` are free and takes them; a request beyond the whole budget waits
    // for all of it.
    Grant take(std::size_t bytes);
    std::size_t available() const;

private:
    void giveBack(std::size_t bytes);

    const std::size_t limit;
    mutable std::mutex mutex;
    std::condition_variable freed;
    std::size_t left;
};

} // namespace LevelDB
