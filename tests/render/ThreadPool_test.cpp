/*
 * Checks the pool's job order, how results and exceptions reach the futures, and what waiting and
 * destruction guarantee. Promises serve as gates that hold a worker inside a job, so a test can
 * look at the pool while that job runs.
 */
#include "render/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

TEST(ThreadPool, RunsHigherPrioritiesFirstAndEqualOnesInOrder) {
    ThreadPool pool(1);
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    pool.submit(0, [opened] { opened.wait(); });
    std::vector<int> order;
    std::mutex orderMutex;
    auto record = [&](int value) {
        return [&, value] {
            std::lock_guard lock(orderMutex);
            order.push_back(value);
        };
    };
    pool.submit(1, record(10));
    pool.submit(2, record(20));
    pool.submit(1, record(11));
    pool.submit(2, record(21));
    pool.submit(-1, record(-10));
    gate.set_value();
    pool.waitIdle();
    // Larger numbers run first, and jobs of equal priority keep their order of submission, so 20
    // comes before 21.
    EXPECT_EQ(order, (std::vector<int>{20, 21, 10, 11, -10}));
}

TEST(ThreadPool, FuturesCarryResultsAndErrors) {
    ThreadPool pool(2);
    auto answer = pool.submit(0, [] { return 42; });
    auto failure = pool.submit(0, []() -> int { throw std::runtime_error("bad region"); });
    EXPECT_EQ(answer.get(), 42);
    EXPECT_THROW(failure.get(), std::runtime_error);
}

TEST(ThreadPool, AJobWaitingOnEarlierQueuedJobsCompletesOnOneThread) {
    ThreadPool pool(1);
    std::vector<std::future<int>> chunks;
    for (int i = 0; i < 5; ++i) chunks.push_back(pool.submit(2, [i] { return i; }));
    // The lower priority and later submission put this job behind the chunks. With one thread,
    // running it first would block on get forever; as it is, it sums 0 to 4.
    auto region = pool.submit(1, [&chunks] {
        int sum = 0;
        for (auto& chunk : chunks) sum += chunk.get();
        return sum;
    });
    EXPECT_EQ(region.get(), 10);
}

TEST(ThreadPool, DestructionRunsEveryQueuedJob) {
    std::atomic<int> done = 0;
    {
        ThreadPool pool(2);
        for (int i = 0; i < 100; ++i) pool.submit(0, [&done] { ++done; });
    }
    EXPECT_EQ(done, 100);
}

TEST(ThreadPool, CountsRunningJobsAndAtLeastOneThread) {
    ThreadPool pool(0);
    EXPECT_EQ(pool.threadCount(), 1);
    std::promise<void> gate;
    std::promise<void> started;
    pool.submit(0, [&] {
        started.set_value();
        gate.get_future().wait();
    });
    // Waits until the job is really running, otherwise activeCount could still be 0.
    started.get_future().wait();
    EXPECT_EQ(pool.activeCount(), 1);
    gate.set_value();
    pool.waitIdle();
    EXPECT_EQ(pool.activeCount(), 0);
}

TEST(ThreadPool, ReleasesAJobsCapturesOnceItHasRunWhileItsFutureLives) {
    ThreadPool pool(1);
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    auto future = pool.submit(0, [held = std::move(held)] { return *held; });
    pool.waitIdle();
    // The pointer was moved into the job, so expiry shows that the captures are gone although
    // future still exists.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(future.get(), 7);
}
