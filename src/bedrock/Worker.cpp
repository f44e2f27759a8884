#include "bedrock/Worker.h"

#include "bedrock/V.h"
#include "leveldb/LevelDirectory.h"
#include "leveldb/LevelReader.h"
#include "leveldb/LogReader.h"
#include "leveldb/StoreVersions.h"
#include "render/ChunkRender.h"
#include "render/RegionChunks.h"
#include "render/RenderSetup.h"
#include "render/TimeIt.h"
#include "render/WorldRender.h"

#include <spdlog/spdlog.h>

#include <deque>

namespace bedrock {

namespace {

// Noting jobs all finish before the loads start; loads run before merges, and each merge
// after those queued before it, so a merge only ever waits for jobs already taken.
constexpr int notePriority = 2;
constexpr int loadPriority = 1;
constexpr int firstMergePriority = 0;
constexpr int regionPriority = 1;

using WorldFuture = std::future<std::shared_ptr<World>>;

// An unexpected error inside one job: logged with the place, counted by its kind.
void logFailure(Statistics& stats, const std::string& kind, const std::string& place, const std::exception& error) {
    spdlog::error("{} {}: {}", kind, place, error.what());
    stats.addFailure(fmt::format("{} failed: {}", kind, error.what()));
}

std::shared_ptr<World> takeWorld(WorldFuture& future, Statistics& stats) {
    try {
        return future.get();
    } catch (const std::exception& error) {
        logFailure(stats, "Load", "of a LevelDB file", error);
        return nullptr;
    }
}

// The lonely filter and the grouping: every rendered chunk with a neighbour, by region.
std::unordered_map<glm::ivec2, std::vector<std::shared_ptr<ChunkRenderData>>, CoordinateHash>
groupIntoRegions(const World& world) {
    LonelyFilter filter;
    for (const auto& [position, result] : world.renderedChunks) filter.add(position);
    std::unordered_map<glm::ivec2, std::vector<std::shared_ptr<ChunkRenderData>>, CoordinateHash> groups;
    for (const auto& [position, result] : world.renderedChunks) {
        if (filter.isLonely(position) || !result) continue;
        groups[glm::ivec2(position.x >> 5, position.y >> 5)].push_back(result);
    }
    return groups;
}

} // namespace

Worker::Worker(std::atomic<bool>* running, const Options& options) : WorkerBase(running, options) {
    const std::string path = BlockVariants::pathBeside(optionString(options, "colors", defaultColorFile));
    if (!variants.load(path)) spdlog::warn("Old Bedrock block names keep their family's colour: {}", variants.error);
}

bool Worker::readWorld(World& world, LevelDB::Reader& reader, const std::vector<std::uint8_t>& image,
                       LevelDB::SourceId source, const RecordIndex& index) {
    V visitor(&world, variants.empty() ? nullptr : &variants);
    std::int64_t status = 0;
    stats.addTime(Statistics::Timer::Parse, timeIt([&] {
        status = LevelDB::readCurrentEntries(reader, image, source, index.versions, [&](const LevelDB::Entry& entry) {
            visitor.visitRecord(entry.userKey, entry.value);
        });
    }));
    for (const auto& [text, count] : visitor.failures) {
        spdlog::error("{}: {} record(s) not decoded: {}", world.name, count, text);
        for (int i = 0; i < count; ++i) stats.addFailure("Sub-chunk not decoded: " + text);
    }
    if (status >= 0) return true;
    spdlog::error("{}: {}", world.name, reader.error);
    stats.addFailure(reader.error);
    stats.count(Statistics::Counter::Parse);
    return false;
}

void Worker::renderLoaded(World& world, const PositionSet& keep) {
    stats.addTime(Statistics::Timer::Render, timeIt([&] {
        world.renderChunks(
            [this](const Chunk& chunk) {
                auto result = renderChunk(*settings, chunk, pipeline);
                if (result->imageFailed) stats.addFailure(imageNotWrittenText);
                return result;
            },
            keep);
    }));
}

std::shared_ptr<World> Worker::loadWorld(std::shared_ptr<LevelFile> file, int dimension, LevelDB::SourceId source,
                                         const RecordIndex& index) {
    auto world = std::make_shared<World>(file->name, dimension);
    try {
        std::vector<std::uint8_t> image = file->readAll();
        file->release();
        LevelDB::LevelReader reader;
        if (!readWorld(*world, reader, image, source, index)) {
            // A damaged file contributes nothing rather than half-read chunks.
            world->chunks.clear();
            return world;
        }
        image = {};
        firstAdvance.emit(1);
        renderLoaded(*world, index.splitChunks);
    } catch (const std::exception& error) {
        file->release();
        logFailure(stats, "Load", file->name, error);
    }
    return world;
}

std::shared_ptr<World> Worker::mergeWorlds(WorldFuture a, WorldFuture b) {
    std::shared_ptr<World> first = takeWorld(a, stats);
    std::shared_ptr<World> second = takeWorld(b, stats);
    if (!first || !second) return first ? first : second;
    // The higher-named (newer) file's world absorbs the older one.
    if (first->name < second->name) std::swap(first, second);
    first->merge(*second);
    return first;
}

std::shared_ptr<RegionRenderData> Worker::processRegion(glm::ivec2 region,
                                                        const std::vector<std::shared_ptr<ChunkRenderData>>& chunks) {
    RegionChunks composed(settings);
    for (const auto& chunk : chunks) composed.chunks.push_back(chunk);
    secondAdvance.emit(1);
    std::shared_ptr<RegionRenderData> result;
    stats.addTime(Statistics::Timer::RenderRegion,
                  timeIt([&] { result = composed.renderRegion(region.x, region.y); }));
    if (result && result->imageFailed) stats.addFailure(imageNotWrittenText);
    return result;
}

RecordIndex Worker::indexRecords(LevelDirectory& directory, int dimension) {
    RecordIndex index;
    stats.addTime(Statistics::Timer::PreParse, timeIt([&] {
        std::vector<std::future<NotedRecords>> noted;
        for (const auto& file : directory) {
            file->hold();
            noted.push_back(pool.submit(notePriority, [file, dimension] {
                std::vector<std::uint8_t> image = file->readAll();
                file->release();
                NotedRecords records;
                LevelDB::LevelReader reader;
                noteDrawnRecords(reader, image, dimension, records);
                return records;
            }));
        }
        NotedRecords logRecords;
        {
            std::shared_ptr<LevelFile> log = directory.openLogFile();
            LevelDB::LogReader reader;
            noteDrawnRecords(reader, log->readAll(), dimension, logRecords);
            log->closeOrDefer();
        }
        LevelDB::SourceId source = 0;
        for (auto& records : noted) index.add(records.get(), source++);
        index.add(logRecords, LevelDB::logSource(directory));
        index.findSplitChunks();
    }));
    return index;
}

void Worker::run(const std::string& worldPath, const std::string& outputPath, int dimension) {
    running->store(true);
    chunksDrawn = 0;
    settings->output = outputPath;
    try {
        renderWorld(worldPath, dimension);
    } catch (const std::exception& error) {
        logFailure(stats, "Render", worldPath, error);
    }
    pool.waitIdle();
    running->store(false);
    stats.report();
}

void Worker::renderWorld(const std::string& folder, int dimension) {
    LevelDirectory directory(folder);
    const bool hasLog = !directory.logName.empty();
    firstCount = static_cast<int>(directory.tableCount()) + (hasLog ? 1 : 0);
    firstTotal.emit(firstCount);
    // Shared with the load jobs, which may outlive this call when it throws.
    auto index = std::make_shared<const RecordIndex>(indexRecords(directory, dimension));

    std::deque<WorldFuture> pending;
    LevelDB::SourceId source = 0;
    for (const auto& file : directory) {
        if (!keepRunning()) break;
        file->hold();
        pending.push_back(pool.submit(loadPriority, [this, file, dimension, source, index] {
            return loadWorld(file, dimension, source, *index);
        }));
        ++source;
    }
    for (int priority = firstMergePriority; pending.size() > 1; --priority) {
        auto a = std::make_shared<WorldFuture>(std::move(pending.front()));
        pending.pop_front();
        auto b = std::make_shared<WorldFuture>(std::move(pending.front()));
        pending.pop_front();
        pending.push_back(pool.submit(priority, [this, a, b] { return mergeWorlds(std::move(*a), std::move(*b)); }));
    }

    auto logWorld = std::make_shared<World>(directory.logName, dimension);
    {
        std::shared_ptr<LevelFile> log = directory.openLogFile();
        std::vector<std::uint8_t> image = log->readAll();
        log->closeOrDefer();
        LevelDB::LogReader reader;
        if (readWorld(*logWorld, reader, image, LevelDB::logSource(directory), *index)) {
            if (hasLog) firstAdvance.emit(1);
            renderLoaded(*logWorld, index->splitChunks);
        } else {
            logWorld->chunks.clear();
        }
    }
    pool.waitIdle();
    firstFinished.emit();

    if (!pending.empty()) {
        if (std::shared_ptr<World> tables = takeWorld(pending.front(), stats)) logWorld->merge(*tables);
    }
    // What is still decoded are the chunks whose records were spread over several files.
    renderLoaded(*logWorld, {});
    if (!keepRunning()) return;
    renderRegions(*logWorld);
}

void Worker::renderRegions(World& world) {
    WorldRender render(settings);
    render.connectProgress([this](int value) { secondAdvance.emit(value); });
    std::vector<std::future<std::shared_ptr<RegionRenderData>>> regions;
    stats.addTime(Statistics::Timer::Lonely, timeIt([&] {
        std::size_t grouped = 0;
        for (auto& [position, chunks] : groupIntoRegions(world)) {
            grouped += chunks.size();
            regions.push_back(pool.submit(regionPriority, [this, position = position, chunks = std::move(chunks)] {
                return processRegion(position, chunks);
            }));
        }
        spdlog::info("Chunks: {} drawn, {} left out (alone or empty)", grouped, world.renderedChunks.size() - grouped);
        chunksDrawn = static_cast<int>(grouped);
    }));
    secondCount = static_cast<int>(world.renderedChunks.size());
    secondTotal.emit(secondCount);
    pool.waitIdle();
    world.renderedChunks.clear();
    for (auto& region : regions) {
        try {
            render.addRegion(region.get());
        } catch (const std::exception& error) {
            logFailure(stats, "Region", "result", error);
        }
    }
    // A picture of nothing would pass for a map of the world.
    if (chunksDrawn > 0) {
        WorldRender::ImageResult image = WorldRender::ImageResult::NotNeeded;
        stats.addTime(Statistics::Timer::RenderImage, timeIt([&] { image = render.renderImage(); }));
        if (image == WorldRender::ImageResult::Failed) stats.addFailure(imageNotWrittenText);
    }
    secondFinished.emit();
}

} // namespace bedrock
