#pragma once
// Renders one dimension of a Bedrock world from its LevelDB "db" folder.
//
// One load job per table (and the log on the run thread) reads its file once, decodes the
// newest version of each drawn record in it and renders each chunk as soon as its records
// are read, noting which chunks the file touches (FileChunks.h). The worlds are merged
// pairwise at falling priorities while the log is loaded, and the merged tables are
// folded into the log's world. The few chunks touched by several files are known once
// every file is loaded: their records are noted from the table blocks that hold them
// while the last merges run (RecordIndex.h), and after the merge they are drawn again
// from the current versions of those records alone. Finally the chunk results are
// grouped into regions (scattered single chunks are dropped) and one job per region
// composes them, in row order, while a writer thread encodes the whole image
// (WorldImageStream.h).

#include "bedrock/BlockVariants.h"
#include "bedrock/ChunkRanges.h"
#include "bedrock/FileChunks.h"
#include "bedrock/RecordIndex.h"
#include "bedrock/World.h"
#include "io/PageBufferPool.h"
#include "leveldb/BlockDecompression.h"
#include "leveldb/LogReader.h"
#include "leveldb/ReadBudget.h"
#include "leveldb/TableSource.h"
#include "render/RegionRenderData.h"
#include "render/WorkerBase.h"

#include <glm/vec2.hpp>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

class LevelDirectory;
struct RegionChunks;
class LevelFile;

namespace bedrock {

class V;

class Worker : public WorkerBase {
public:
    // Also loads the table of old block names beside the colour file, when there is one.
    Worker(std::atomic<bool>* running, const Options& options);

    // `worldPath` is the "db" folder; `dimension` 0 Overworld, 1 Nether, 2 The End.
    void run(const std::string& worldPath, const std::string& outputPath, int dimension) override;

    // Pool jobs of a run. A load reads one table (source id `source`) and renders its
    // chunks, noting the chunks it touches; read failures are counted in `stats`, and a
    // file that cannot be read contributes nothing.
    std::shared_ptr<World> loadWorld(std::shared_ptr<LevelFile> file, int dimension, LevelDB::SourceId source);
    // The world of the higher-named file absorbs the other.
    std::shared_ptr<World> mergeWorlds(std::future<std::shared_ptr<World>> a, std::future<std::shared_ptr<World>> b);
    std::shared_ptr<RegionRenderData> processRegion(glm::ivec2 region, RegionChunks& composed);

    BlockVariants variants;
    // The bytes of record values kept to draw the chunks touched by several files again
    // without reading the files twice; a redraw that needs more reads them again.
    std::size_t redrawValueBytes = std::size_t{64} << 20;
    // The bytes of table files the loads hold at once, whatever the thread count: enough
    // for one read ahead per thread of a machine with many, and for the largest block.
    std::size_t tableBytesHeld = LevelDB::maxBlockSize + (std::size_t{16} << 20);

private:
    // Runs `read`, which hands a file's records to the visitor, into `world`; false when
    // the reader failed (counted in `stats`). `drawingTime`, when given, is the part of
    // the read spent drawing chunks, which is counted as rendering, not as parsing.
    using RecordRead = std::function<std::int64_t(V& visitor)>;
    bool readWorld(World& world, LevelDB::Reader& reader, const RecordRead& read,
                   const double* drawingTime = nullptr);
    bool readTable(World& world, LevelDB::TableSource& table, FileChunks& touched);
    bool readLog(World& world, VectorView image, LevelDB::SourceId source, FileChunks& touched);
    void loadTable(LevelFile& file, World& world, FileChunks& touched);
    // Logs and counts a file that was not read: "name: reason".
    void reportUnreadFile(const std::string& text);
    void loadLog(LevelDirectory& directory, World& world);
    // Draws the chunk at `position`, whose records have all been read, and forgets its
    // names; the time it took is added to `drawingTime`.
    void drawWholeChunk(World& world, V& visitor, glm::ivec2 position, double& drawingTime);
    void discardFile(World& world, FileChunks& touched);

    void renderWorld(const std::string& folder, int dimension);
    // Whether the chunk is drawn: always, or when it touches the area.
    bool drawsChunk(glm::ivec2 position) const;
    std::shared_ptr<const ChunkRanges> areaChunkRanges(int dimension) const;
    World::ChunkRenderer drawer();
    void renderLoaded(World& world);
    // The chunks touched by several files (none when the run stops first), and their drawn
    // records in every file by source id.
    struct MixedNotes {
        std::shared_ptr<const ChunkRanges> chunks;
        std::shared_ptr<PageBuffer> logImage;
        // Spent by the notes; once exhausted, the records are read again to draw them.
        std::shared_ptr<ValueBudget> budget;
        std::vector<NotedRecords> noted;
    };
    MixedNotes noteMixedChunks(LevelDirectory& directory, const PositionSet& mixed, int dimension);
    // Draws the mixed chunks again from their current records and puts their results in
    // `world` in place of the loads'.
    void redrawMixedChunks(LevelDirectory& directory, World& world, const MixedNotes& notes);
    // Lets the log's kept image and records go.
    void forgetLog();
    // The drawn records of the mixed chunks in every file, by source id.
    std::vector<NotedRecords> noteMixedRecords(LevelDirectory& directory, std::shared_ptr<const ChunkRanges> chunks,
                                               VectorView logImage, std::shared_ptr<ValueBudget> budget);
    World decodeNotedRecords(LevelDirectory& directory, const std::vector<NotedRecords>& noted,
                             const RecordIndex& index, std::int32_t dimension);
    void decodeCurrentRecords(World& world, const NotedRecords& noted, LevelDB::SourceId source,
                              const RecordIndex& index);
    World loadMixedRecords(LevelDirectory& directory, std::shared_ptr<const ChunkRanges> chunks,
                           std::shared_ptr<const RecordIndex> index, VectorView logImage);
    bool readCurrent(World& world, LevelDB::Reader& reader, const LevelDB::EntryWalk& walk, LevelDB::SourceId source,
                     const RecordIndex& index);
    // Logs and counts the failures of `world` outside `skipped`.
    void reportFailures(const World& world, const PositionSet& skipped);
    void renderRegions(World& world);

    // The chunks each file touches, by source id (the tables in name order, then the log).
    std::vector<FileChunks> fileChunks;
    // The log images of a run reuse each other's pages.
    std::shared_ptr<PageBufferPool> images;
    // The bytes of tables the jobs of a run hold at once, read range by range.
    std::shared_ptr<LevelDB::ReadBudget> tableBytes;
    // The log's image, read once for its load and for drawing the chunks it shares with
    // the tables again; kept from the one to the other when there are tables.
    std::shared_ptr<PageBuffer> keptLogImage;
    // The key ranges of the area's chunks when it has an area small enough to list them.
    std::shared_ptr<const ChunkRanges> areaRanges;
    // Reads the log; while its image is kept, it keeps the records it gathered too.
    LevelDB::LogReader logReader;
};

} // namespace bedrock
