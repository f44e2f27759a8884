/*
 * Checks the order, idle state, failure handling, abort and shutdown of the job queue without
 * drawing anything. Tests hand the queue a scripted handler whose job names choose the behaviour:
 * "hold" blocks, "throw" throws, others end at once. A test that needs a job to be running waits
 * on holding, acts on the queue, then sets release; without the release, waitIdle() would not
 * return. The last test covers the counters fed by the queue's signals.
 */
#include "app/control/RenderQueue.h"

#include "app/control/ProgressCounters.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <future>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A handler whose job "hold" waits until released, so tests can press Abort or push while
// a job runs; every job records whether it was aborted when it started and when it ended.
struct ScriptedJobs {
    // Guards the two vectors while workers write; tests read them unlocked, but only once the
    // queue is idle or gone.
    std::mutex mutex;
    std::vector<std::string> started;
    std::vector<bool> abortedAtEnd;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Can be set once only, so a test may push at most one "hold" job.
    std::promise<void> holding;

    RenderQueue::JobHandler handler() {
        return [this](RenderQueue& queue, const InOutData& job) {
            {
                std::lock_guard lock(mutex);
                started.push_back(job.input);
            }
            if (job.input == "hold") {
                holding.set_value();
                released.wait();
            }
            // Leaves before the abort state is recorded, so such a job is in started but not in
            // abortedAtEnd.
            if (job.input == "throw") throw std::runtime_error("folder vanished");
            std::lock_guard lock(mutex);
            abortedAtEnd.push_back(queue.currentJobAborted());
            JobOutcome outcome;
            outcome.kind = queue.currentJobAborted() ? JobOutcome::Kind::Aborted : JobOutcome::Kind::Rendered;
            outcome.output = job.input;
            return outcome;
        };
    }
};

TEST(RenderQueue, RunsJobsInOrderAndBecomesIdle) {
    ScriptedJobs jobs;
    RenderQueue queue(jobs.handler());
    EXPECT_TRUE(queue.isIdle());
    for (const char* input : {"a", "b", "c"}) queue.push(InOutData{input, "out", 0});
    queue.waitIdle();
    EXPECT_TRUE(queue.isIdle());
    EXPECT_EQ(jobs.started, (std::vector<std::string>{"a", "b", "c"}));
    std::optional<JobOutcome> outcome = queue.takeOutcome();
    ASSERT_TRUE(outcome);
    // Just the last outcome is kept, and taking it leaves none.
    EXPECT_EQ(outcome->output, "c");
    EXPECT_FALSE(queue.takeOutcome());
}

TEST(RenderQueue, IsBusyWhileAJobRuns) {
    ScriptedJobs jobs;
    RenderQueue queue(jobs.handler());
    queue.push(InOutData{"hold", "out", 0});
    jobs.holding.get_future().wait();
    EXPECT_FALSE(queue.isIdle());
    jobs.release.set_value();
    queue.waitIdle();
    EXPECT_TRUE(queue.isIdle());
}

// A job that throws is logged and reported; the queue goes on and becomes idle.
TEST(RenderQueue, AFailingJobIsReportedAndTheQueueSurvives) {
    LogCapture log;
    ScriptedJobs jobs;
    RenderQueue queue(jobs.handler());
    queue.push(InOutData{"throw", "out", 0});
    queue.waitIdle();
    std::optional<JobOutcome> outcome = queue.takeOutcome();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, JobOutcome::Kind::Failed);
    EXPECT_EQ(outcome->message, "folder vanished");
    EXPECT_THAT(log.lines(), ::testing::Contains("[error] Render failed: folder vanished"));

    // The payload is not an InOutData, which must end as a failed job and not stop the queue.
    queue.push(std::string("not a job"));
    queue.waitIdle();
    EXPECT_EQ(queue.takeOutcome()->kind, JobOutcome::Kind::Failed);

    queue.push(InOutData{"after", "out", 0});
    queue.waitIdle();
    EXPECT_EQ(queue.takeOutcome()->kind, JobOutcome::Kind::Rendered);
}

// Abort reaches the running job and the queued one, even though their workers have not
// started (and would set the keep-running flag again); a job pushed later runs normally.
TEST(RenderQueue, AbortStopsTheRunningAndTheQueuedJobsOnly) {
    ScriptedJobs jobs;
    RenderQueue queue(jobs.handler());
    queue.push(InOutData{"hold", "out", 0});
    queue.push(InOutData{"queued", "out", 0});
    jobs.holding.get_future().wait();
    // Set by hand because the scripted jobs do not touch this flag, so the false below shows
    // abort() at work.
    queue.running = true;
    queue.abort();
    EXPECT_FALSE(queue.running);
    queue.push(InOutData{"later", "out", 0});
    jobs.release.set_value();
    queue.waitIdle();
    // "hold" and "queued" were pushed before the abort, "later" after it.
    EXPECT_EQ(jobs.abortedAtEnd, (std::vector<bool>{true, true, false}));
}

TEST(RenderQueue, AbortWhileIdleDoesNothing) {
    ScriptedJobs jobs;
    RenderQueue queue(jobs.handler());
    queue.running = true;
    queue.abort();
    // An abort with no job to stop leaves no mark that the next job could inherit.
    EXPECT_TRUE(queue.running);
    queue.push(InOutData{"next", "out", 0});
    queue.waitIdle();
    EXPECT_EQ(jobs.abortedAtEnd, std::vector<bool>{false});
}

TEST(RenderQueue, DestructionDropsJobsNotYetStarted) {
    ScriptedJobs jobs;
    std::thread releaser;
    {
        RenderQueue queue(jobs.handler());
        queue.push(InOutData{"hold", "out", 0});
        queue.push(InOutData{"dropped", "out", 0});
        jobs.holding.get_future().wait();
        // The destructor waits for the running job, so the release has to come from another
        // thread. The 50 ms let destruction begin first; released earlier, the worker could go on
        // to "dropped".
        releaser = std::thread([&jobs] {
            std::this_thread::sleep_for(50ms);
            jobs.release.set_value();
        });
    }
    releaser.join();
    EXPECT_EQ(jobs.started, std::vector<std::string>{"hold"});
}

TEST(ProgressCounters, TotalsAreStoredAndAdvancesAdded) {
    ScriptedJobs jobs;
    RenderQueue queue(jobs.handler());
    ProgressCounters counters;
    connectProgressCounters(queue, counters);
    queue.firstTotal.emit(10);
    queue.firstTotal.emit(12);
    queue.firstAdvance.emit(4);
    queue.firstAdvance.emit(5);
    queue.secondTotal.emit(7);
    queue.secondAdvance.emit(7);
    // A new total replaces the old one, 12 and not 22, while advances add up: 4 + 5 = 9.
    EXPECT_EQ(counters.firstTotal, 12);
    EXPECT_EQ(counters.firstDone, 9);
    EXPECT_EQ(counters.secondTotal, 7);
    EXPECT_EQ(counters.secondDone, 7);
    counters.restart();
    EXPECT_EQ(counters.firstTotal + counters.firstDone + counters.secondTotal + counters.secondDone, 0);
}

} // namespace
