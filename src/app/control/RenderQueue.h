#pragma once
// One background thread that runs render jobs one at a time, in the order they were
// pushed. The interface pushes a job on each Render press and asks isIdle() every frame;
// the progress of the running job reaches it through the four counter signals.
//
// Abort stops every job that is queued or running when it is pressed: the keep-running
// flag is cleared, and the job remembers it was aborted, because a worker sets the flag
// again when its run begins (see RenderJob.h). A job that throws is logged and reported as
// failed; the thread goes on and the queue becomes idle.

#include "app/control/InOutData.h"
#include "app/control/JobOutcome.h"
#include "common/Any.h"
#include "common/Signal.h"
#include "render/Options.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class RenderQueue {
public:
    using JobHandler = std::function<JobOutcome(RenderQueue&, const InOutData&)>;

    explicit RenderQueue(JobHandler handler);
    // Drops jobs not yet started, waits for the running one and joins the thread.
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // `payload` must hold an InOutData; anything else fails that job.
    void push(Any payload);
    bool isIdle();
    void waitIdle();
    void abort();
    // Only while the queue is idle: the running job reads the options without a lock.
    void setOptions(const Options& replacement) { jobOptions = replacement; }
    const Options& options() const { return jobOptions; }

    // True when abort() was pressed after the current job was pushed.
    bool currentJobAborted() const;
    // The outcome of the last finished job, once.
    std::optional<JobOutcome> takeOutcome();

    std::atomic<bool> running = false;
    Signal<int> firstTotal;
    Signal<int> firstAdvance;
    Signal<int> secondTotal;
    Signal<int> secondAdvance;

private:
    struct Job {
        std::uint64_t number;
        Any payload;
    };

    void serve();
    JobOutcome runJob(const Job& job);
    bool idleLocked() const { return busy == 0 && jobs.empty(); }

    JobHandler handler;
    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable idleSignal;
    bool stop = false;
    int busy = 0;
    std::deque<Job> jobs;
    std::uint64_t pushedCount = 0;
    std::atomic<std::uint64_t> currentJob = 0;
    std::atomic<std::uint64_t> abortedThrough = 0;
    std::optional<JobOutcome> lastOutcome;
    Options jobOptions;
    std::thread worker;
};
