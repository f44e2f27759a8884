#include "render/WorkerBase.h"

#include "render/ReliefSeams.h"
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

void WorkerBase::beginSeams(const std::vector<glm::ivec2>& regions) {
    const std::int32_t type = settings->imageType;
    const bool drawsBlocks = type == Whole || type == WholeDirect || type == PerRegion || type == PerChunk;
    if (settings->relief && drawsBlocks) seams = std::make_shared<ReliefSeams>(regions);
}

void WorkerBase::endSeams() {
    if (seams) seams->dropWaiting();
    seams.reset();
}

void WorkerBase::composeRegion(glm::ivec2 at, const std::shared_ptr<RegionChunks>& chunks,
                               std::function<void()> compose) {
    if (seams) seams->compose(at, chunks, std::move(compose));
    else compose();
}
