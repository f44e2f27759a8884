#include "anvil/Worker.h"

#include "chunk/Chunk.h"
#include "anvil/ChunkDecoder.h"
#include "anvil/RegionDirectory.h"
#include "anvil/RegionFileName.h"
#include "common/Path.h"
#include "render/ChunkRender.h"
#include "render/RegionChunks.h"
#include "render/TimeIt.h"
#include "render/WorldImageStream.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace anvil {

namespace {

// Chunk jobs overtake the reading of further regions: a region is finished, and its memory
// given back, before the next one is started. The job that gives a region its last chunk
// result finishes the region on the spot, so no job ever waits for another.
constexpr int regionReadPriority = 1;
constexpr int chunkPriority = 3;
// Consecutive records of a region that one chunk job decodes: enough that queueing the job
// and adding its counts and times to the run's costs little beside the chunks, few enough
// that every thread gets a share of each region.
constexpr std::size_t chunksPerJob = 16;

using ChunkResult = std::shared_ptr<ChunkRenderData>;
using RegionResult = std::shared_ptr<RegionRenderData>;

// Bounds the number of regions being read, decoded and composed at the same time.
class RegionGate {
public:
    explicit RegionGate(int limit) : limit(limit) {}

    // Waits for room; false when the render was stopped meanwhile.
    bool enter(const std::atomic<bool>& running) {
        std::unique_lock lock(mutex);
        while (inFlight >= limit) {
            if (!running) return false;
            left.wait_for(lock, std::chrono::milliseconds(50));
        }
        ++inFlight;
        return running;
    }

    void leave() {
        {
            std::lock_guard lock(mutex);
            --inFlight;
        }
        left.notify_one();
    }

private:
    std::mutex mutex;
    std::condition_variable left;
    int inFlight = 0;
    int limit;
};

// An unexpected error inside one job: logged with the place, counted by its kind.
void logFailure(Statistics& stats, const std::string& kind, const std::string& place, const std::exception& error) {
    spdlog::error("{} {}: {}", kind, place, error.what());
    stats.addFailure(fmt::format("{} failed: {}", kind, error.what()));
}

std::string coordinates(std::int32_t x, std::int32_t z) { return fmt::format("{} {}", x, z); }

// A region file left out of the map: named with the reason, logged and counted.
void reportSkippedFile(Statistics& stats, const std::string& text) {
    spdlog::error("Region file not read: {}", text);
    stats.addFailure("Region file not read: " + text);
}

// For "web": every region file with its size and modification time; the map redraws the
// regions whose file changed.
std::map<std::string, WebSource> regionSources(RegionDirectory& directory) {
    std::map<std::string, WebSource> sources;
    directory.scan();
    for (const auto& [key, region] : directory.regions) {
        WebSource source{.coversRegion = true, .x = key.first, .z = key.second};
        std::string name = regionFileName(key.first, key.second);
        if (stampFile(joinPath(directory.folder, name), source)) sources[name] = source;
    }
    return sources;
}

} // namespace

// What one chunk job counts while it decodes, added to the run's statistics at its end.
struct ChunkTally {
    Statistics stats;
    int drawn = 0;   // chunks that gave pixels
    int decoded = 0; // chunks decoded, drawn or empty
};

// The chunk results of one region in the order of its records, filled by its chunk jobs in
// any order. The reading of the records counts as one more job to wait for.
struct RegionChunkResults {
    explicit RegionChunkResults(std::size_t records) : results(records) {}
    std::vector<ChunkResult> results;
    std::size_t used = 0;                   // records read, set before the reading counts down
    std::atomic<std::size_t> unfinished = 1;
    // True for the caller that brought the count to 0: it finishes the region.
    bool countDown() { return unfinished.fetch_sub(1, std::memory_order_acq_rel) == 1; }
};

// Held by the jobs of one region. When the last of them is done, the region leaves the gate
// and its result (empty unless a job set one) goes to the picture.
class RegionTicket {
public:
    using Delivery = std::function<void(std::shared_ptr<RegionRenderData>)>;

    RegionTicket(RegionGate& gate, Delivery deliver) : gate(gate), deliver(std::move(deliver)) {}
    ~RegionTicket() {
        deliver(std::move(result));
        gate.leave();
    }
    RegionTicket(const RegionTicket&) = delete;
    RegionTicket& operator=(const RegionTicket&) = delete;

    std::shared_ptr<RegionRenderData> result;

private:
    RegionGate& gate;
    Delivery deliver;
};

ChunkResult Worker::processChunk(const ChunkData& record, ChunkBuffers& buffers, ChunkTally& tally) {
    if (!keepRunning()) return {};
    try {
        Chunk chunk;
        const ChunkLight light = settings->readsLight ? ChunkLight::Keep : ChunkLight::Skip;
        const ChunkBiomeRead biomes = settings->biomeColors ? ChunkBiomeRead::Keep : ChunkBiomeRead::Skip;
        if (!decodeChunkRecord(record, chunk, tally.stats, buffers, light, biomes)) return {};
        ChunkResult result;
        if (chunk.names().empty() != chunk.ids().empty()) {
            tally.stats.addTime(Statistics::Timer::Render,
                                timeIt([&] { result = renderChunk(*settings, chunk, pipeline); }));
            if (result->imageFailed) tally.stats.addFailure(imageNotWrittenText);
            ++tally.drawn;
        } else {
            tally.stats.count(Statistics::Counter::EmptyChunks);
        }
        ++tally.decoded;
        return result;
    } catch (const std::exception& error) {
        logFailure(tally.stats, "Chunk", coordinates(record.x, record.z), error);
        return {};
    }
}

void Worker::processChunks(const std::vector<std::shared_ptr<ChunkData>>& records, ChunkResult* slots) {
    ChunkTally tally;
    {
        auto buffers = chunkBuffers.borrow();
        for (std::size_t i = 0; i < records.size(); ++i) slots[i] = processChunk(*records[i], *buffers, tally);
    }
    stats.addAll(tally.stats);
    chunksDrawn += tally.drawn;
    if (tally.decoded > 0) firstAdvance.emit(tally.decoded);
}

void Worker::processRegion(std::shared_ptr<AnvilRegion> region, std::shared_ptr<RegionTicket> ticket) {
    if (settings->imageType == TinyRegion) {
        RegionChunks chunks(settings);
        RegionResult result;
        try {
            stats.addTime(Statistics::Timer::RenderRegion,
                          timeIt([&] { result = chunks.renderRegion(region->x, region->z); }));
            const int drawn = chunksToDraw(*region);
            firstAdvance.emit(drawn);
            chunksDrawn += drawn;
        } catch (const std::exception& error) {
            logFailure(stats, "Region", coordinates(region->x, region->z), error);
        }
        region->release();
        ticket->result = std::move(result);
        return;
    }
    auto results = std::make_shared<RegionChunkResults>(static_cast<std::size_t>(chunksToDraw(*region)));
    try {
        readChunks(region, ticket, results);
    } catch (const std::exception& error) {
        logFailure(stats, "Region", coordinates(region->x, region->z), error);
    }
    region->release();
    if (results->countDown()) finishRegion(*region, *results, ticket);
}

// Reads the region's records into chunk results: drawn here when the pool is busy enough,
// else by chunk jobs of a few records each, which count down `results` as they finish.
void Worker::readChunks(const std::shared_ptr<AnvilRegion>& region, const std::shared_ptr<RegionTicket>& ticket,
                        const std::shared_ptr<RegionChunkResults>& results) {
    std::vector<std::shared_ptr<ChunkData>> batch;
    auto queueBatch = [&] {
        if (batch.empty()) return;
        ChunkResult* slots = &results->results[results->used];
        results->used += batch.size();
        if (secondCount < pool.activeCount()) {
            processChunks(batch, slots);
        } else {
            results->unfinished.fetch_add(1, std::memory_order_relaxed);
            pool.post(chunkPriority, [this, records = std::move(batch), slots, region, ticket, results] {
                try {
                    processChunks(records, slots);
                } catch (...) {
                    // Only memory can run out here; the region is finished all the same.
                }
                if (results->countDown()) finishRegion(*region, *results, ticket);
            });
        }
        batch.clear();
    };
    for (const auto& entry : *region) {
        // The entries were counted before, and a region keeps them while it is held.
        if (!keepRunning() || results->used + batch.size() == results->results.size()) break;
        if (!drawsChunk(*region, entry)) continue;
        std::shared_ptr<ChunkData> record = region->readChunk(entry);
        if (!record) {
            stats.addFailure("Chunk not loaded");
            continue;
        }
        if (settings->imageType == TinyChunk) {
            Chunk unread;
            unread.setX(record->x);
            unread.setZ(record->z);
            ChunkResult& slot = results->results[results->used++];
            stats.addTime(Statistics::Timer::Render, timeIt([&] { slot = renderChunk(*settings, unread, pipeline); }));
            firstAdvance.emit(1);
            ++chunksDrawn;
            continue;
        }
        batch.push_back(std::move(record));
        if (batch.size() == chunksPerJob) queueBatch();
    }
    queueBatch();
}

bool Worker::drawsChunk(const AnvilRegion& region, const RegionEntry& entry) const {
    return !settings->area ||
           settings->area->touchesChunk(region.x * regionChunks + entry.index % regionChunks,
                                        region.z * regionChunks + entry.index / regionChunks);
}

int Worker::chunksToDraw(const AnvilRegion& region) const {
    if (!settings->area) return region.chunkCount;
    int count = 0;
    for (const RegionEntry& entry : region) count += drawsChunk(region, entry) ? 1 : 0;
    return count;
}

void Worker::finishRegion(AnvilRegion& region, RegionChunkResults& results, const std::shared_ptr<RegionTicket>& ticket) {
    if (!keepRunning()) return;
    auto chunks = std::make_shared<RegionChunks>(settings);
    chunks->chunks.assign(std::make_move_iterator(results.results.begin()),
                          std::make_move_iterator(results.results.begin() + static_cast<std::ptrdiff_t>(results.used)));
    const glm::ivec2 at{region.x, region.z};
    composeRegion(at, chunks, [this, chunks, at, ticket] {
        RegionResult result;
        try {
            stats.addTime(Statistics::Timer::RenderRegion, timeIt([&] { result = chunks->renderRegion(at.x, at.y); }));
            if (result->imageFailed) stats.addFailure(imageNotWrittenText);
        } catch (const std::exception& error) {
            logFailure(stats, "Region", coordinates(at.x, at.y), error);
        }
        ticket->result = std::move(result);
    });
}

void Worker::run(const std::string& worldPath, const std::string& outputPath, int /*dimension*/) {
    running->store(true);
    chunksDrawn = 0;
    webMap.reset();
    settings->output = outputPath;
    try {
        renderWorld(worldPath);
    } catch (const std::exception& error) {
        logFailure(stats, "Render", worldPath, error);
    }
    pool.waitIdle();
    running->store(false);
    stats.report();
}

std::vector<std::shared_ptr<AnvilRegion>> Worker::regionsToRender(RegionDirectory& directory) {
    std::vector<std::shared_ptr<AnvilRegion>> regions;
    stats.addTime(Statistics::Timer::Lonely, timeIt([&] {
        for (const auto& region : directory) {
            if (webMap && !webMap->wanted(region->x, region->z)) continue;
            if (std::string error = region->error(); !error.empty())
                reportSkippedFile(stats, fmt::format("{}: {}", joinPath(directory.folder, regionFileName(region->x, region->z)), error));
            const int drawn = chunksToDraw(*region);
            if (drawn == 0) continue;
            addFirstTotal(drawn);
            addSecondTotal(drawn);
            lonely.markIfLonelyRegion({region->x, region->z}, *region);
            if (lonely.isLonelyRegion({region->x, region->z})) {
                firstAdvance.emit(drawn);
                secondAdvance.emit(drawn);
            } else {
                regions.push_back(region);
            }
        }
    }));
    for (const std::string& skipped : directory.skipped) reportSkippedFile(stats, skipped);
    std::sort(regions.begin(), regions.end(), [](const auto& a, const auto& b) {
        return std::pair{a->z, a->x} < std::pair{b->z, b->x};
    });
    return regions;
}

void Worker::renderWorld(const std::string& regionFolder) {
    RegionDirectory directory(regionFolder);
    if (const std::optional<BlockArea> area = settings->area)
        directory.wanted = [area](std::int32_t x, std::int32_t z) { return area->touchesRegion(x, z); };
    if (settings->imageType == Web && !planWebMap(regionFolder, regionSources(directory))) {
        firstFinished.emit();
        secondFinished.emit();
        return;
    }
    std::vector<std::shared_ptr<AnvilRegion>> regions = regionsToRender(directory);
    std::vector<glm::ivec2> coordinates;
    for (const auto& region : regions) coordinates.emplace_back(region->x, region->z);
    WorldImageStream image(settings, coordinates, *running);
    settings->progress.connect([this](int value) { secondAdvance.emit(value); });
    if (image.needed() && !image.start()) {
        stats.addFailure(imageNotWrittenText);
        stats.addFailure(image.problem);
        firstFinished.emit();
        secondFinished.emit();
        return;
    }
    beginSeams(coordinates);
    submitRegions(regionFolder, regions, image);
    firstFinished.emit();
    if (!keepRunning()) {
        image.finish(false);
        return;
    }
    // A picture of nothing would pass for a map of the world.
    WorldImageStream::Result result = WorldImageStream::Result::NotNeeded;
    stats.addTime(Statistics::Timer::RenderImage, timeIt([&] { result = image.finish(chunksDrawn > 0); }));
    if (result == WorldImageStream::Result::Failed) stats.addFailure(imageNotWrittenText);
    finishWebMap();
    secondFinished.emit();
}

void Worker::submitRegions(const std::string& regionFolder, const std::vector<std::shared_ptr<AnvilRegion>>& regions,
                           WorldImageStream& image) {
    RegionGate gate(pool.threadCount() + 2);
    // A region's body is given back when its chunks are decoded, just before the gate lets
    // the next region in; a spare or two per thread carry the reading.
    auto bodies = std::make_shared<PageBufferPool>(static_cast<std::size_t>(pool.threadCount()) + 1, std::size_t{64} << 20);
    for (const auto& region : regions) {
        if (!keepRunning() || !image.waitForRow(region->z) || !gate.enter(*running)) break;
        glm::ivec2 at{region->x, region->z};
        auto ticket = std::make_shared<RegionTicket>(gate, [this, &image, at](std::shared_ptr<RegionRenderData> result) {
            if (webMap && keepRunning()) webMap->deliver(at.x, at.y, result.get());
            image.deliver(at, std::move(result));
        });
        region->open(regionFolder);
        region->readBodiesInto(bodies);
        region->hold();
        pool.submit(regionReadPriority, [this, region, ticket] { processRegion(region, ticket); });
        region->closeOrDefer();
    }
    // The tickets refer to the gate.
    pool.waitIdle();
    endSeams();
}

} // namespace anvil
