#pragma once
// A list of callbacks guarded by one mutex. emit() calls every callback, in connection
// order, on the emitting thread while holding the mutex. There is no disconnect.

#include <functional>
#include <mutex>
#include <vector>

template <typename... Args> class Signal {
public:
    using Callback = std::function<void(Args...)>;

    void connect(Callback callback) {
        std::lock_guard lock(mutex);
        callbacks.push_back(std::move(callback));
    }

    void emit(Args... args) {
        std::lock_guard lock(mutex);
        for (auto& callback : callbacks) callback(args...);
    }

private:
    std::mutex mutex;
    std::vector<Callback> callbacks;
};
