/*
 * Runs the pushed jobs on one thread. The mutex guards the job list, the busy count, the stop flag
 * and the last outcome; serve() lets go of it while a job runs, so push(), abort() and isIdle()
 * need not wait for a render.
 */
#include "app/control/RenderQueue.h"

#include "common/MemoryReuse.h"

#include <spdlog/spdlog.h>

#include <exception>

// The thread is the last member declared, so the others are constructed before serve() touches
// them.
RenderQueue::RenderQueue(JobHandler handler) : handler(std::move(handler)), worker([this] {
        reserveThreadHeap();
        serve();
    }) {}

RenderQueue::~RenderQueue() {
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    workReady.notify_all();
    worker.join();
}

void RenderQueue::push(Any payload) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back({++pushedCount, std::move(payload)});
    }
    workReady.notify_one();
}

bool RenderQueue::isIdle() {
    std::lock_guard lock(mutex);
    return idleLocked();
}

void RenderQueue::waitIdle() {
    std::unique_lock lock(mutex);
    idleSignal.wait(lock, [this] { return idleLocked(); });
}

void RenderQueue::abort() {
    std::lock_guard lock(mutex);
    if (idleLocked()) return;
    // Jobs are numbered from 1. With job 3 running and 4 and 5 queued this stores 5, so all three
    // count as aborted, while job 6, pushed later, runs.
    abortedThrough = pushedCount;
    running = false;
}

bool RenderQueue::currentJobAborted() const { return currentJob.load() <= abortedThrough.load(); }

std::optional<JobOutcome> RenderQueue::takeOutcome() {
    std::lock_guard lock(mutex);
    return std::exchange(lastOutcome, std::nullopt);
}

void RenderQueue::serve() {
    std::unique_lock lock(mutex);
    while (!stop) {
        if (jobs.empty()) {
            idleSignal.notify_all();
            workReady.wait(lock);
            continue;
        }
        Job job = std::move(jobs.front());
        jobs.pop_front();
        // Raised before the lock is released, or the queue would look idle between taking the last
        // job and running it.
        ++busy;
        lock.unlock();
        JobOutcome outcome = runJob(job);
        // The job's report is complete: the user may read log.txt now.
        spdlog::default_logger()->flush();
        lock.lock();
        lastOutcome = std::move(outcome);
        --busy;
    }
}

// Whatever goes wrong in one job (a folder that cannot be listed, a wrong payload) ends
// that job only.
JobOutcome RenderQueue::runJob(const Job& job) {
    currentJob = job.number;
    try {
        return handler(*this, job.payload.as<InOutData>());
    } catch (const std::exception& error) {
        spdlog::error("Render failed: {}", error.what());
        return JobOutcome::failure(error.what());
    } catch (...) {
        spdlog::error("Render failed: unknown error");
        return JobOutcome::failure("unknown error");
    }
}
