#pragma once
// Renders one dimension of a Java edition world from its region folder.
//
// A run first walks every region header (the "Lonely" pre-pass): it announces the chunk
// totals and notes regions holding only scattered chunks, which are skipped. Then one
// region job per remaining region, in row order, reads the region file and queues chunk
// jobs of a few consecutive records each; a chunk job inflates, probes, decodes and renders
// its chunks.
// A region-finish job per region collects the chunk results into the region result, which
// goes to the whole image, written meanwhile row by row (WorldImageStream.h).
//
// Only a few regions are in flight at a time, and only about two rows of region results
// wait for the picture, so the memory a run needs depends on the thread count and the
// width of the world, not on its size: a region's file body is dropped as soon as its
// chunks are decoded, its chunk results as soon as they are composed, and its result once
// its rows are encoded.

#include "anvil/ChunkCompression.h"
#include "common/SparePool.h"
#include "render/WorkerBase.h"

#include <memory>
#include <vector>

class AnvilRegion;
class RegionDirectory;
class WorldImageStream;
struct ChunkData;
struct RegionEntry;
struct ChunkRenderData;
struct RegionRenderData;
struct RegionChunks;

namespace anvil {

class RegionTicket;
struct ChunkTally;
struct RegionChunkResults;

class Worker : public WorkerBase {
public:
    using WorkerBase::WorkerBase;

    // `worldPath` is the region folder of the dimension; `dimension` is not used.
    void run(const std::string& worldPath, const std::string& outputPath, int dimension) override;

private:
    // One chunk record to its render result; empty when nothing could be drawn. Failures,
    // times and counts go to `tally`. Never throws.
    std::shared_ptr<ChunkRenderData> processChunk(const ChunkData& record, ChunkBuffers& buffers, ChunkTally& tally);
    // Decodes and draws `records` into `slots`, one result each, then adds what they
    // counted to the run's statistics and progress in one step.
    void processChunks(const std::vector<std::shared_ptr<ChunkData>>& records,
                       std::shared_ptr<ChunkRenderData>* slots);
    void renderWorld(const std::string& regionFolder);
    // Walks every region header once: announces the totals, reports files that could not
    // be read and leaves out empty and lonely regions. The rest, in row order.
    std::vector<std::shared_ptr<AnvilRegion>> regionsToRender(RegionDirectory& directory);
    // Queues one region job per region, row by row, as far as the picture lets them ahead,
    // and waits until every job is done.
    void submitRegions(const std::string& regionFolder, const std::vector<std::shared_ptr<AnvilRegion>>& regions,
                       WorldImageStream& image);
    // Reads the region's chunk records and queues their chunk jobs; whichever of them ends
    // last finishes the region and leaves its result in `ticket`. The ticket keeps the
    // region counted as in flight, and hands its result to the picture, when every job of
    // it is done.
    void processRegion(std::shared_ptr<AnvilRegion> region, std::shared_ptr<RegionTicket> ticket);
    void readChunks(const std::shared_ptr<AnvilRegion>& region, const std::shared_ptr<RegionTicket>& ticket,
                    const std::shared_ptr<RegionChunkResults>& results);
    // Whether the chunk of `entry` is drawn: always, or when it touches the area.
    bool drawsChunk(const AnvilRegion& region, const RegionEntry& entry) const;
    // The region's chunks that are drawn.
    int chunksToDraw(const AnvilRegion& region) const;
    // Composes the region from its chunk results, once the last of them is in, and leaves
    // its result in `ticket` (with relief, once its neighbours are composed too).
    void finishRegion(AnvilRegion& region, RegionChunkResults& results, const std::shared_ptr<RegionTicket>& ticket);

    SparePool<ChunkBuffers> chunkBuffers; // lent to each chunk job while it decodes
};

} // namespace anvil
