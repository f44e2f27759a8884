#include "render/WorkerBase.h"

#include "render/RenderSetup.h"

WorkerBase::WorkerBase(std::atomic<bool>* running, const Options& options)
    : running(running), pool(poolThreadCount(options)) {
    RenderSetup setup = readRenderSetup(options);
    settings = std::move(setup.settings);
    pipeline = std::move(setup.pipeline);
}

int WorkerBase::imageFailures() const {
    auto failures = stats.failureCounts();
    auto found = failures.find(imageNotWrittenText);
    return found == failures.end() ? 0 : found->second;
}

void WorkerBase::addFirstTotal(int amount) { firstTotal.emit(firstCount.fetch_add(amount) + amount); }

void WorkerBase::addSecondTotal(int amount) { secondTotal.emit(secondCount.fetch_add(amount) + amount); }
