#pragma once
// A fixed set of threads running queued jobs, highest priority first (jobs of equal
// priority in submission order). Queued jobs always run, also while the pool shuts down;
// destruction waits for them and joins every thread.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <type_traits>
#include <vector>

class ThreadPool {
public:
    // Starts max(threadCount, 1) threads.
    explicit ThreadPool(int threadCount);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues `job`; its result, or the exception it threw, arrives through the future. The
    // job and everything it holds are destroyed as soon as it has run, not when the future
    // goes: the future keeps only the result.
    template <typename Job> auto submit(int priority, Job&& job) -> std::future<std::invoke_result_t<Job>> {
        using Result = std::invoke_result_t<Job>;
        struct Pending {
            std::decay_t<Job> job;
            std::promise<Result> promise;
        };
        auto pending = std::make_shared<Pending>(Pending{std::forward<Job>(job), std::promise<Result>()});
        std::future<Result> result = pending->promise.get_future();
        push(priority, [pending] {
            try {
                if constexpr (std::is_void_v<Result>) {
                    pending->job();
                    pending->promise.set_value();
                } else {
                    pending->promise.set_value(pending->job());
                }
            } catch (...) {
                pending->promise.set_exception(std::current_exception());
            }
        });
        return result;
    }

    // Queues `job` with no future: for jobs that hand on their results themselves. A
    // promise costs a system call when its value is set, which per chunk adds up. An
    // exception the job throws is logged.
    void post(int priority, std::function<void()> job) { push(priority, std::move(job)); }

    // Blocks until the queue is empty and no job is running.
    void waitIdle();
    // The number of jobs being run right now.
    std::int64_t activeCount() const;
    int threadCount() const { return static_cast<int>(threads.size()); }

private:
    struct Task {
        int priority;
        std::uint64_t sequence;
        std::function<void()> run;
        bool operator<(const Task& other) const {
            if (priority != other.priority) return priority < other.priority;
            return sequence > other.sequence;
        }
    };

    void push(int priority, std::function<void()> run);
    void workLoop();
    void shutDown();

    std::vector<std::thread> threads;
    std::priority_queue<Task> queue;
    mutable std::mutex mutex;
    std::condition_variable taskReady;
    std::condition_variable idle;
    bool stop = false;
    std::int64_t active = 0;
    std::uint64_t submitted = 0;
};
