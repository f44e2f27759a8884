/*
 * Holds what a render run needs whatever the storage format: setup from the options, web map
 * planning and completion, running totals and the order in which regions are composed. Failures
 * end up as texts in stats, and imageFailures finds the unwritten pictures there by their fixed
 * text.
 */
#include "render/WorkerBase.h"

#include "render/ReliefSeams.h"
#include "render/RenderSetup.h"
#include "render/TimeIt.h"

#include <spdlog/spdlog.h>

WorkerBase::WorkerBase(std::atomic<bool>* running, const Options& options)
    : running(running), pool(poolThreadCount(options)) {
    RenderSetup setup = readRenderSetup(options);
    settings = std::move(setup.settings);
    pipeline = std::move(setup.pipeline);
}

bool WorkerBase::leftMap() const {
    if (settings->imageType != Web) return chunksDrawn > 0;
    return webMap && webMap->complete && webMap->holdsTiles;
}

bool WorkerBase::planWebMap(const std::string& sourceFolder, std::map<std::string, WebSource> sources) {
    webMap = std::make_unique<WebMap>(settings, sourceFolder);
    if (webMap->plan(std::move(sources))) return true;
    // Two texts are added: the fixed one is what imageFailures counts, the other puts the reason
    // in the report.
    stats.addFailure(imageNotWrittenText);
    stats.addFailure(webMap->problem);
    return false;
}

void WorkerBase::finishWebMap() {
    if (!webMap || !keepRunning()) return;
    bool finished = false;
    // timeIt discards what the callable returns, so the result comes out through the captured
    // variable.
    stats.addTime(Statistics::Timer::RenderImage, timeIt([&] { finished = webMap->finish(pool, *running); }));
    // One entry per failed tile makes imageFailures return their number. A problem without any
    // failed tile is counted below as one failure.
    for (int failed = 0; failed < webMap->failedTiles(); ++failed) stats.addFailure(imageNotWrittenText);
    if (!finished && !webMap->problem.empty()) {
        if (webMap->failedTiles() == 0) stats.addFailure(imageNotWrittenText);
        stats.addFailure(webMap->problem);
    }
    for (const auto& [level, count] : webMap->tilesChanged) spdlog::info("Web map level {}: {} tile(s) written or removed", level, count);
}

int WorkerBase::imageFailures() const {
    auto failures = stats.failureCounts();
    auto found = failures.find(imageNotWrittenText);
    return found == failures.end() ? 0 : found->second;
}

// fetch_add returns the old value, so the amount is added again for the signal: 10 plus 5 emits
// 15. Calls from several threads may emit their totals out of order.
void WorkerBase::addFirstTotal(int amount) { firstTotal.emit(firstCount.fetch_add(amount) + amount); }

void WorkerBase::addSecondTotal(int amount) { secondTotal.emit(secondCount.fetch_add(amount) + amount); }

void WorkerBase::beginSeams(const std::vector<glm::ivec2>& regions) {
    const std::int32_t type = settings->imageType;
    const bool drawsBlocks = type == Whole || type == WholeDirect || type == PerRegion || type == PerChunk || type == Web;
    // For the other image types seams stays null, and composeRegion then composes at once on the
    // calling thread.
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
