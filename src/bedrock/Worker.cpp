#include "bedrock/Worker.h"

#include "bedrock/ChunkKey.h"
#include "bedrock/ChunkRanges.h"
#include "bedrock/V.h"
#include "leveldb/LevelDirectory.h"
#include "leveldb/LevelReader.h"
#include "leveldb/LogReader.h"
#include "leveldb/StoreVersions.h"
#include "leveldb/TableFile.h"
#include "render/ChunkRender.h"
#include "render/RegionChunks.h"
#include "render/RenderSetup.h"
#include "render/TimeIt.h"
#include "render/WorldImageStream.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <latch>
#include <limits>
#include <map>
#include <optional>

namespace bedrock {

namespace {

// Loads run before merges, and each merge after those queued before it, so a merge only
// ever waits for jobs already taken.
constexpr int loadPriority = 1;
constexpr int firstMergePriority = 0;
constexpr int regionPriority = 1;
// The mixed chunks are noted while the last merges run, on threads no merge needs.
constexpr int notingPriority = std::numeric_limits<int>::min();

using WorldFuture = std::future<std::shared_ptr<World>>;

// Counts a load as finished however its job ends.
struct LoadFinished {
    std::latch& loadsLeft;
    ~LoadFinished() { loadsLeft.count_down(); }
};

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

using RegionGroups = std::vector<std::pair<glm::ivec2, std::vector<std::shared_ptr<ChunkRenderData>>>>;

// The lonely filter and the grouping: every rendered chunk with a neighbour, by region.
// The results move out of the world.
RegionGroups groupIntoRegions(World& world) {
    LonelyFilter filter;
    world.renderedChunks.forEachRegion([&](glm::ivec2 region, const RenderedChunks::Presence& present, auto&) {
        filter.addRegion(region, present);
    });
    RegionGroups groups;
    world.renderedChunks.forEachRegion([&](glm::ivec2 region, const RenderedChunks::Presence&, auto& entries) {
        std::vector<std::shared_ptr<ChunkRenderData>> drawn;
        for (RenderedChunks::Entry& entry : entries)
            if (entry.result && !filter.isLonely(entry.position)) drawn.push_back(std::move(entry.result));
        if (!drawn.empty()) groups.emplace_back(region, std::move(drawn));
    });
    return groups;
}

// Whether a file's sequence numbers rise from record to record, as a log writes them.
class RisingSequence {
public:
    void note(std::uint64_t sequence) {
        rising = rising && (first || sequence > previous);
        first = false;
        previous = sequence;
    }
    bool held() const { return rising; }

private:
    bool rising = true;
    bool first = true;
    std::uint64_t previous = 0;
};

using ChunkLastWrites = std::unordered_map<glm::ivec2, std::uint64_t, CoordinateHash>;

// The highest sequence among the current records of each chunk.
ChunkLastWrites lastWritesOf(const LevelDB::NewestVersions& newest, std::int32_t dimension) {
    ChunkLastWrites last;
    newest.forEachLiveKey([&](VectorView userKey, const LevelDB::Version& version) {
        ChunkKey key;
        if (!parseDrawnKey(userKey, dimension, key)) return;
        std::uint64_t& sequence = last[glm::ivec2(key.x, key.z)];
        sequence = std::max(sequence, version.sequence);
    });
    return last;
}

LevelDB::BlockFilter blockFilterOf(const ChunkRanges& ranges) {
    return [&ranges](VectorView lowest, VectorView highest) { return ranges.mayHold(lowest, highest); };
}

// The log's bytes; `error`, when given, receives why the log could not be opened.
std::shared_ptr<PageBuffer> readLogImage(LevelDirectory& directory, PageBufferPool& images,
                                         std::string* error = nullptr) {
    std::shared_ptr<LevelFile> log = directory.openLogFile();
    if (error) *error = log->error();
    std::shared_ptr<PageBuffer> image = log->readAll(images);
    log->closeOrDefer();
    return image;
}

VectorView viewOf(const PageBuffer& bytes) { return {bytes.data(), bytes.size()}; }

// Gives a file held for a job back when the job is done reading it, however it ends.
class FileRelease {
public:
    explicit FileRelease(LevelFile& file) : file(file) {}
    ~FileRelease() { file.release(); }
    FileRelease(const FileRelease&) = delete;
    FileRelease& operator=(const FileRelease&) = delete;

private:
    LevelFile& file;
};

// Calls use(file, source, ranges) for every table that touches some of `chunks`, open and
// held for the job `use` starts, which releases it; `ranges` are those of the chunks both
// the table and `chunks` name, a few keys in a few of the table's blocks.
template <typename Use>
void forEachTouchingTable(LevelDirectory& directory, const std::vector<FileChunks>& files, const ChunkRanges& chunks,
                          Use&& use) {
    for (LevelDB::SourceId source = 0; source < directory.tableCount(); ++source) {
        PositionSet shared;
        for (glm::ivec2 position : files[source].positions)
            if (chunks.chunks.contains(position)) shared.insert(position);
        if (shared.empty()) continue;
        const std::shared_ptr<LevelFile>& file = directory.tableFiles[source];
        file->open(directory.folder);
        file->hold();
        use(file, source, std::make_shared<const ChunkRanges>(std::move(shared), chunks.dimension));
        file->closeOrDefer();
    }
}

// For "web": the files of the store with their sizes and modification times. Any record may
// lie in any file, and compaction rewrites files at will, so a change of any of them
// redraws the whole map. LOCK and the text logs change when the game merely opens the
// world and hold no records.
std::map<std::string, WebSource> storeSources(const std::string& folder) {
    std::map<std::string, WebSource> sources;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name == "LOCK" || name.starts_with("LOG") || !it->is_regular_file(error)) continue;
        WebSource source;
        if (stampFile(it->path().string(), source)) sources[name] = source;
    }
    return sources;
}

} // namespace

Worker::Worker(std::atomic<bool>* running, const Options& options) : WorkerBase(running, options) {
    const std::string path = BlockVariants::pathBeside(optionString(options, "colors", defaultColorFile));
    if (!variants.load(path)) spdlog::warn("Old Bedrock block names keep their family's colour: {}", variants.error);
}

bool Worker::readWorld(World& world, LevelDB::Reader& reader, const RecordRead& read, const double* drawingTime) {
    V visitor(&world, variants.empty() ? nullptr : &variants);
    visitor.readBiomes = settings->biomeColors;
    std::int64_t status = 0;
    const double readingTime = timeIt([&] { status = read(visitor); });
    const double drawn = drawingTime ? *drawingTime : 0.0;
    stats.addTime(Statistics::Timer::Parse, readingTime - drawn);
    stats.addTime(Statistics::Timer::Render, drawn);
    world.failures.insert(world.failures.end(), visitor.failures.begin(), visitor.failures.end());
    if (status >= 0) return true;
    spdlog::error("{}: {}", world.name, reader.error);
    stats.addFailure(reader.error);
    stats.count(Statistics::Counter::Parse);
    return false;
}

// A table holds the records of a chunk next to each other (their keys begin with its
// position), so a chunk is whole, and drawn at once, when a record of another one begins.
// Drawing chunks one by one keeps the decoded ones few and the memory they use warm.
bool Worker::readTable(World& world, LevelDB::TableSource& table, FileChunks& touched) {
    LevelDB::LevelReader reader;
    if (areaRanges) reader.blockFilter = blockFilterOf(*areaRanges);
    double drawingTime = 0;
    std::optional<glm::ivec2> current;
    return readWorld(
        world, reader,
        [&](V& visitor) {
            return reader.readTable(table, [&](const LevelDB::Entry& entry) {
                ChunkKey key;
                if (!parseDrawnKey(entry.userKey, world.dimension, key)) return;
                const glm::ivec2 position(key.x, key.z);
                if (!drawsChunk(position)) return;
                if (current && *current != position) drawWholeChunk(world, visitor, *current, drawingTime);
                current = position;
                touched.add(position);
                if (touched.firstVersion(entry) && entry.kind == LevelDB::EntryKind::Value)
                    visitor.visitRecord(entry.userKey, entry.value);
            });
        },
        &drawingTime);
}

// The log holds its versions in write order, so it is read twice: once to find the newest
// version of each key, once to decode those. A log writes its records in rising sequence,
// so a chunk is whole, and drawn at once, when its record of the highest current sequence
// has been decoded. A log whose sequences do not rise is drawn after it has been read.
bool Worker::readLog(World& world, VectorView image, LevelDB::SourceId source, FileChunks& touched) {
    LevelDB::LogReader& reader = logReader;
    LevelDB::NewestVersions newest;
    RisingSequence rising;
    reader.readEntries(image, [&](const LevelDB::Entry& entry) {
        ChunkKey key;
        if (!parseDrawnKey(entry.userKey, world.dimension, key) || !drawsChunk(glm::ivec2(key.x, key.z))) return;
        touched.add(glm::ivec2(key.x, key.z));
        newest.note(entry, source);
        rising.note(entry.sequence);
    });
    const ChunkLastWrites lastWrites = rising.held() ? lastWritesOf(newest, world.dimension) : ChunkLastWrites();
    double drawingTime = 0;
    return readWorld(
        world, reader,
        [&](V& visitor) {
            return LevelDB::readCurrentEntries(reader.walk(image), source, newest, [&](const LevelDB::Entry& entry) {
                visitor.visitRecord(entry.userKey, entry.value);
                ChunkKey key;
                if (!parseDrawnKey(entry.userKey, world.dimension, key)) return;
                const glm::ivec2 position(key.x, key.z);
                const auto last = lastWrites.find(position);
                if (last != lastWrites.end() && last->second == entry.sequence)
                    drawWholeChunk(world, visitor, position, drawingTime);
            });
        },
        &drawingTime);
}

void Worker::drawWholeChunk(World& world, V& visitor, glm::ivec2 position, double& drawingTime) {
    drawingTime += timeIt([&] { world.renderChunk(position, drawer()); });
    visitor.chunkPalettes.erase(position);
}

// A damaged file contributes nothing rather than half-read chunks, also none of those
// drawn before the damage.
void Worker::discardFile(World& world, FileChunks& touched) {
    touched.failed = true;
    world.chunks.clear();
    world.renderedChunks.clear();
}

World::ChunkRenderer Worker::drawer() {
    return [this](const Chunk& chunk) {
        auto result = renderChunk(*settings, chunk, pipeline);
        if (result->imageFailed) stats.addFailure(imageNotWrittenText);
        return result;
    };
}

void Worker::renderLoaded(World& world) {
    stats.addTime(Statistics::Timer::Render, timeIt([&] { world.renderChunks(drawer()); }));
}

// A load notes the chunks its file touches apart from the other files' notes, which loads on
// other threads write at the same time: notes lying side by side in one cache line, written
// at every record from two threads, slow both down.
std::shared_ptr<World> Worker::loadWorld(std::shared_ptr<LevelFile> file, int dimension, LevelDB::SourceId source) {
    auto world = std::make_shared<World>(file->name, dimension);
    FileChunks touched;
    loadTable(*file, *world, touched);
    fileChunks[source] = std::move(touched);
    return world;
}

void Worker::reportUnreadFile(const std::string& text) {
    spdlog::error("LevelDB file not read: {}", text);
    stats.addFailure("LevelDB file not read: " + text);
    stats.count(Statistics::Counter::Parse);
}

void Worker::loadTable(LevelFile& file, World& world, FileChunks& touched) {
    std::optional<FileRelease> held(std::in_place, file);
    if (std::string error = file.error(); !error.empty()) {
        discardFile(world, touched);
        return reportUnreadFile(file.name + ": " + error);
    }
    try {
        bool read = false;
        {
            LevelDB::TableFile table(file, tableBytes.get());
            read = readTable(world, table, touched);
        }
        held.reset();
        touched.finish();
        if (!read) return discardFile(world, touched);
        firstAdvance.emit(1);
        renderLoaded(world);
    } catch (const std::exception& error) {
        held.reset();
        discardFile(world, touched);
        logFailure(stats, "Load", file.name, error);
    }
}

void Worker::loadLog(LevelDirectory& directory, World& world) {
    const LevelDB::SourceId source = LevelDB::logSource(directory);
    std::string error;
    const std::shared_ptr<PageBuffer> image = readLogImage(directory, *images, &error);
    if (!error.empty()) reportUnreadFile(directory.logName + ": " + error);
    if (directory.tableCount() > 0) {
        keptLogImage = image;
        logReader.keepRecords();
    }
    FileChunks touched;
    const bool read = readLog(world, viewOf(*image), source, touched);
    touched.finish();
    if (!read) discardFile(world, touched);
    fileChunks[source] = std::move(touched);
    if (!read) return;
    if (!directory.logName.empty()) firstAdvance.emit(1);
    renderLoaded(world);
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

std::shared_ptr<RegionRenderData> Worker::processRegion(glm::ivec2 region, RegionChunks& composed) {
    secondAdvance.emit(1);
    std::shared_ptr<RegionRenderData> result;
    stats.addTime(Statistics::Timer::RenderRegion,
                  timeIt([&] { result = composed.renderRegion(region.x, region.y); }));
    if (result && result->imageFailed) stats.addFailure(imageNotWrittenText);
    return result;
}

void Worker::run(const std::string& worldPath, const std::string& outputPath, int dimension) {
    running->store(true);
    chunksDrawn = 0;
    webMap.reset();
    settings->output = outputPath;
    try {
        renderWorld(worldPath, dimension);
    } catch (const std::exception& error) {
        logFailure(stats, "Render", worldPath, error);
    }
    pool.waitIdle();
    forgetLog();
    running->store(false);
    stats.report();
}

bool Worker::drawsChunk(glm::ivec2 position) const {
    return !settings->area || settings->area->touchesChunk(position.x, position.y);
}

// The chunks of a small area give the table reader their key ranges, so that it skips the
// blocks holding none of them before inflating them. A large area is left to the test of
// each record: its list of chunks would cost more than the blocks it saves.
std::shared_ptr<const ChunkRanges> Worker::areaChunkRanges(int dimension) const {
    constexpr std::int64_t largestListedArea = 1 << 16; // chunks
    if (!settings->area) return nullptr;
    const BlockArea& area = *settings->area;
    const std::int64_t columns = (area.maxX >> 4) - (area.minX >> 4) + 1;
    const std::int64_t rows = (area.maxZ >> 4) - (area.minZ >> 4) + 1;
    if (columns * rows > largestListedArea) return nullptr;
    PositionSet chunks;
    for (std::int32_t z = area.minZ >> 4; z <= area.maxZ >> 4; ++z)
        for (std::int32_t x = area.minX >> 4; x <= area.maxX >> 4; ++x) chunks.insert({x, z});
    return std::make_shared<const ChunkRanges>(std::move(chunks), dimension);
}

void Worker::renderWorld(const std::string& folder, int dimension) {
    if (settings->imageType == Web) {
        const bool planned = planWebMap(fmt::format("{} dimension {}", folder, dimension), storeSources(folder));
        if (!planned || !webMap->anyWanted()) {
            if (planned) finishWebMap();
            firstFinished.emit();
            secondFinished.emit();
            return;
        }
    }
    LevelDirectory directory(folder);
    areaRanges = areaChunkRanges(dimension);
    for (const std::string& skipped : directory.skipped) reportUnreadFile(skipped);
    const bool hasLog = !directory.logName.empty();
    firstCount = static_cast<int>(directory.tableCount()) + (hasLog ? 1 : 0);
    firstTotal.emit(firstCount);
    fileChunks.assign(directory.tableCount() + 1, FileChunks());
    images = std::make_shared<PageBufferPool>(static_cast<std::size_t>(pool.threadCount()) + 1, std::size_t{64} << 20);
    tableBytes = std::make_shared<LevelDB::ReadBudget>(tableBytesHeld);

    // Shared with the loads, which may outlive this call when it throws.
    const auto loadsLeft = std::make_shared<std::latch>(static_cast<std::ptrdiff_t>(directory.tableCount()));
    std::deque<WorldFuture> pending;
    LevelDB::SourceId source = 0;
    for (const auto& file : directory) {
        if (!keepRunning()) break;
        file->hold();
        pending.push_back(pool.submit(loadPriority, [this, file, dimension, source, loadsLeft] {
            const LoadFinished finished{*loadsLeft};
            return loadWorld(file, dimension, source);
        }));
        ++source;
    }
    loadsLeft->count_down(static_cast<std::ptrdiff_t>(directory.tableCount() - source));
    for (int priority = firstMergePriority; pending.size() > 1; --priority) {
        auto a = std::make_shared<WorldFuture>(std::move(pending.front()));
        pending.pop_front();
        auto b = std::make_shared<WorldFuture>(std::move(pending.front()));
        pending.pop_front();
        pending.push_back(pool.submit(priority, [this, a, b] { return mergeWorlds(std::move(*a), std::move(*b)); }));
    }

    World world(directory.logName, dimension);
    loadLog(directory, world);
    // Once every file has noted its chunks, the mixed ones are known: their records are
    // noted while the last merges run.
    loadsLeft->wait();
    PositionSet mixed;
    stats.addTime(Statistics::Timer::PreParse, timeIt([&] { mixed = findMixedChunks(fileChunks); }));
    const MixedNotes notes = noteMixedChunks(directory, mixed, dimension);
    pool.waitIdle();
    firstFinished.emit();

    if (!pending.empty()) {
        if (std::shared_ptr<World> tables = takeWorld(pending.front(), stats)) world.merge(*tables);
    }
    reportFailures(world, mixed);
    if (!keepRunning()) return;
    redrawMixedChunks(directory, world, notes);
    forgetLog();
    if (!keepRunning()) return;
    renderRegions(world);
}

void Worker::forgetLog() {
    keptLogImage.reset();
    logReader = LevelDB::LogReader();
}

Worker::MixedNotes Worker::noteMixedChunks(LevelDirectory& directory, const PositionSet& mixed, int dimension) {
    MixedNotes notes;
    if (mixed.empty() || !keepRunning()) return notes;
    // Shared with the jobs, which may outlive this call when it throws.
    notes.chunks = std::make_shared<const ChunkRanges>(mixed, dimension);
    notes.budget = std::make_shared<ValueBudget>(redrawValueBytes);
    // The log is small and read once for both passes over it, if its load did not keep it.
    const LevelDB::SourceId log = LevelDB::logSource(directory);
    notes.logImage = std::make_shared<PageBuffer>(0);
    if (touchesAny(fileChunks[log], notes.chunks->chunks))
        notes.logImage = keptLogImage ? keptLogImage : readLogImage(directory, *images);
    notes.noted = noteMixedRecords(directory, notes.chunks, viewOf(*notes.logImage), notes.budget);
    return notes;
}

void Worker::redrawMixedChunks(LevelDirectory& directory, World& world, const MixedNotes& notes) {
    if (!notes.chunks) return;
    world.renderedChunks.erase(notes.chunks->chunks);
    auto index = std::make_shared<RecordIndex>();
    for (LevelDB::SourceId source = 0; source < notes.noted.size(); ++source) index->add(notes.noted[source], source);
    World redrawn = notes.budget->exhausted()
                        ? loadMixedRecords(directory, notes.chunks, index, viewOf(*notes.logImage))
                        : decodeNotedRecords(directory, notes.noted, *index, world.dimension);
    renderLoaded(redrawn);
    reportFailures(redrawn, {});
    // The redrawn chunks are mixed ones, whose results were just erased.
    world.renderedChunks.absorb(redrawn.renderedChunks);
}

std::vector<NotedRecords> Worker::noteMixedRecords(LevelDirectory& directory,
                                                   std::shared_ptr<const ChunkRanges> chunks, VectorView logImage,
                                                   std::shared_ptr<ValueBudget> budget) {
    std::vector<std::future<NotedRecords>> jobs(fileChunks.size());
    forEachTouchingTable(directory, fileChunks, *chunks, [&](std::shared_ptr<LevelFile> file, LevelDB::SourceId source,
                                                             std::shared_ptr<const ChunkRanges> ranges) {
        // A damaged table is read whole, so that it notes what its load noted.
        const bool filtered = !fileChunks[source].failed;
        jobs[source] = pool.submit(notingPriority, [file, ranges, filtered, tableBytes = tableBytes, budget] {
            const FileRelease held(*file);
            LevelDB::TableFile table(*file, tableBytes.get());
            LevelDB::LevelReader reader;
            if (filtered) reader.blockFilter = blockFilterOf(*ranges);
            NotedRecords records;
            noteDrawnRecords(reader.walk(table), ranges->dimension, ranges->chunks, records, budget.get());
            return records;
        });
    });
    std::vector<NotedRecords> noted(fileChunks.size());
    const LevelDB::SourceId log = LevelDB::logSource(directory);
    if (!logImage.empty())
        noteDrawnRecords(logReader.walk(logImage), chunks->dimension, chunks->chunks, noted[log], budget.get());
    for (LevelDB::SourceId source = 0; source < log; ++source)
        if (jobs[source].valid()) noted[source] = jobs[source].get();
    return noted;
}

// The current records among the notes, decoded file by file as the loads would read them.
World Worker::decodeNotedRecords(LevelDirectory& directory, const std::vector<NotedRecords>& noted,
                                 const RecordIndex& index, std::int32_t dimension) {
    World merged(directory.logName, dimension);
    const LevelDB::SourceId log = LevelDB::logSource(directory);
    if (!fileChunks[log].failed) decodeCurrentRecords(merged, noted[log], log, index);
    // Newest first, as loadMixedRecords merges.
    for (LevelDB::SourceId source = log; source-- > 0;) {
        if (fileChunks[source].failed || noted[source].empty()) continue;
        World world(directory.tableFiles[source]->name, dimension);
        decodeCurrentRecords(world, noted[source], source, index);
        merged.merge(world);
    }
    return merged;
}

void Worker::decodeCurrentRecords(World& world, const NotedRecords& noted, LevelDB::SourceId source,
                                  const RecordIndex& index) {
    stats.addTime(Statistics::Timer::Parse, timeIt([&] {
        V visitor(&world, variants.empty() ? nullptr : &variants);
        visitor.readBiomes = settings->biomeColors;
        for (const NotedRecord& record : noted) {
            const VectorView key(reinterpret_cast<const std::uint8_t*>(record.userKey.data()), record.userKey.size());
            if (index.versions.isCurrent(key, record.sequence, source))
                visitor.visitRecord(key, VectorView(reinterpret_cast<const std::uint8_t*>(record.value.data()),
                                                    record.value.size()));
        }
        world.failures = std::move(visitor.failures);
    }));
}

World Worker::loadMixedRecords(LevelDirectory& directory, std::shared_ptr<const ChunkRanges> chunks,
                               std::shared_ptr<const RecordIndex> index, VectorView logImage) {
    const std::int32_t dimension = chunks->dimension;
    std::vector<WorldFuture> loaded;
    forEachTouchingTable(directory, fileChunks, *chunks, [&](std::shared_ptr<LevelFile> file, LevelDB::SourceId source,
                                                             std::shared_ptr<const ChunkRanges> ranges) {
        if (fileChunks[source].failed) return file->release();
        loaded.push_back(pool.submit(loadPriority, [this, file, ranges, index, source] {
            auto world = std::make_shared<World>(file->name, ranges->dimension);
            const FileRelease held(*file);
            LevelDB::TableFile table(*file, tableBytes.get());
            LevelDB::LevelReader reader;
            reader.blockFilter = blockFilterOf(*ranges);
            if (!readCurrent(*world, reader, reader.walk(table), source, *index)) world->chunks.clear();
            return world;
        }));
    });
    World merged(directory.logName, dimension);
    const LevelDB::SourceId log = LevelDB::logSource(directory);
    if (!fileChunks[log].failed && !logImage.empty()) {
        LevelDB::LogReader reader;
        if (!readCurrent(merged, reader, reader.walk(logImage), log, *index)) merged.chunks.clear();
    }
    // Newest first: of two sections for one height the older file's stays, as when the
    // newer file's world absorbs the older one in the loads' merges.
    for (auto future = loaded.rbegin(); future != loaded.rend(); ++future)
        if (std::shared_ptr<World> world = takeWorld(*future, stats)) merged.merge(*world);
    return merged;
}

bool Worker::readCurrent(World& world, LevelDB::Reader& reader, const LevelDB::EntryWalk& walk,
                         LevelDB::SourceId source, const RecordIndex& index) {
    return readWorld(world, reader, [&](V& visitor) {
        return LevelDB::readCurrentEntries(walk, source, index.versions, [&](const LevelDB::Entry& entry) {
            visitor.visitRecord(entry.userKey, entry.value);
        });
    });
}

void Worker::reportFailures(const World& world, const PositionSet& skipped) {
    std::map<std::pair<std::string, std::string>, int> counts;
    for (const RecordFailure& failure : world.failures)
        if (!skipped.contains(failure.position)) ++counts[{failure.file, failure.text}];
    for (const auto& [place, count] : counts) {
        spdlog::error("{}: {} record(s) not decoded: {}", place.first, count, place.second);
        for (int i = 0; i < count; ++i) stats.addFailure("Sub-chunk not decoded: " + place.second);
    }
}


// Regions are composed in row order while a writer thread encodes the picture, which
// holds no more than about two rows of region results at a time (WorldImageStream.h).
void Worker::renderRegions(World& world) {
    settings->progress.connect([this](int value) { secondAdvance.emit(value); });
    RegionGroups regions;
    stats.addTime(Statistics::Timer::Lonely, timeIt([&] { regions = groupIntoRegions(world); }));
    std::sort(regions.begin(), regions.end(),
              [](const auto& a, const auto& b) { return std::pair{a.first.y, a.first.x} < std::pair{b.first.y, b.first.x}; });
    std::size_t grouped = 0;
    std::vector<glm::ivec2> coordinates;
    for (const auto& [position, chunks] : regions) {
        grouped += chunks.size();
        coordinates.push_back(position);
    }
    spdlog::info("Chunks: {} drawn, {} left out (alone or empty)", grouped, world.renderedChunks.size() - grouped);
    chunksDrawn = static_cast<int>(grouped);
    secondCount = static_cast<int>(world.renderedChunks.size());
    secondTotal.emit(secondCount);
    world.renderedChunks.clear();

    WorldImageStream image(settings, coordinates, *running);
    if (image.needed() && !image.start()) {
        stats.addFailure(imageNotWrittenText);
        stats.addFailure(image.problem);
        secondFinished.emit();
        return;
    }
    beginSeams(coordinates);
    for (auto& [position, chunks] : regions) {
        if (!keepRunning() || !image.waitForRow(position.y)) break;
        pool.post(regionPriority, [this, &image, position = position, chunks = std::move(chunks)]() mutable {
            auto composed = std::make_shared<RegionChunks>(settings);
            composed->chunks = std::move(chunks);
            composeRegion(position, composed, [this, &image, position, composed] {
                std::shared_ptr<RegionRenderData> result;
                try {
                    result = processRegion(position, *composed);
                } catch (const std::exception& error) {
                    logFailure(stats, "Region", "result", error);
                }
                if (webMap && keepRunning()) webMap->deliver(position.x, position.y, result.get());
                image.deliver(position, std::move(result));
            });
        });
    }
    // The jobs refer to the picture.
    pool.waitIdle();
    endSeams();
    // A picture of nothing would pass for a map of the world.
    WorldImageStream::Result result = WorldImageStream::Result::NotNeeded;
    stats.addTime(Statistics::Timer::RenderImage,
                  timeIt([&] { result = image.finish(chunksDrawn > 0 && keepRunning()); }));
    if (result == WorldImageStream::Result::Failed) stats.addFailure(imageNotWrittenText);
    finishWebMap();
    secondFinished.emit();
}

} // namespace bedrock
