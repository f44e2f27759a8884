/*
 * Feeds one priority queue to a set of worker threads. push stores a task under the mutex and
 * wakes a thread; workLoop takes the top task, runs it with the mutex released and then signals
 * idle, which waitIdle waits for.
 */
#include "render/ThreadPool.h"

#include "common/MemoryReuse.h"

#include <spdlog/spdlog.h>

#include <algorithm>

ThreadPool::ThreadPool(int threadCount) {
    int count = std::max(threadCount, 1);
    threads.reserve(count);
    try {
        for (int i = 0; i < count; ++i)
            threads.emplace_back([this] {
                reserveThreadHeap();
                workLoop();
            });
    } catch (...) {
        // The destructor does not run for a constructor that throws, and destroying a joinable
        // std::thread terminates the program, so the threads already started are joined here.
        shutDown();
        throw;
    }
}

ThreadPool::~ThreadPool() { shutDown(); }

void ThreadPool::shutDown() {
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    taskReady.notify_all();
    for (auto& thread : threads)
        if (thread.joinable()) thread.join();
}

void ThreadPool::push(int priority, std::function<void()> run) {
    {
        std::lock_guard lock(mutex);
        queue.push(Task{priority, submitted++, std::move(run)});
    }
    taskReady.notify_one();
}

void ThreadPool::workLoop() {
    std::unique_lock lock(mutex);
    while (true) {
        taskReady.wait(lock, [this] { return stop || !queue.empty(); });
        // An empty queue here means stop is set; jobs still queued are run first.
        if (queue.empty()) return;
        // top() is const. Moving out just the function leaves priority and sequence, which pop()
        // compares, intact.
        std::function<void()> run = std::move(const_cast<Task&>(queue.top()).run);
        queue.pop();
        ++active;
        lock.unlock();
        try {
            run();
        } catch (const std::exception& error) {
            spdlog::error("A background job failed: {}", error.what());
        } catch (...) {
            spdlog::error("A background job failed with an unknown error");
        }
        // Destroys what the job holds outside the mutex and before active falls, so waitIdle
        // returns after that too.
        run = nullptr;
        lock.lock();
        --active;
        idle.notify_all();
    }
}

void ThreadPool::waitIdle() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return active == 0 && queue.empty(); });
}

std::int64_t ThreadPool::activeCount() const {
    std::lock_guard lock(mutex);
    return active;
}
