#pragma once
// Renders one dimension of a Java edition world from its region folder.
//
// A run first walks every region header (the "Lonely" pre-pass): it announces the chunk
// totals and notes regions holding only scattered chunks, which are skipped. Then one
// region job per remaining region reads the region file and queues one chunk job per
// chunk record; a chunk job inflates, probes, decodes and renders its chunk. A
// region-finish job per region collects the chunk results into the region result, and the
// run thread finally writes the whole image.
//
// Only a few regions are in flight at a time, so the memory a run needs depends on the
// thread count, not on the size of the world: a region's file body is dropped as soon as
// its chunks are decoded, and its chunk results as soon as they are composed.

#include "render/WorkerBase.h"

#include <future>
#include <memory>
#include <vector>

class AnvilRegion;
struct ChunkData;
struct ChunkRenderData;
struct RegionRenderData;
struct RegionChunks;

namespace anvil {

class Worker : public WorkerBase {
public:
    using WorkerBase::WorkerBase;

    // `worldPath` is the region folder of the dimension; `dimension` is not used.
    void run(const std::string& worldPath, const std::string& outputPath, int dimension) override;

    // One chunk record to its render result; empty when nothing could be drawn. Failures
    // are counted in `stats`. Never throws.
    std::shared_ptr<ChunkRenderData> processChunk(const ChunkData& chunk);

private:
    void renderWorld(const std::string& regionFolder);
    // Reads the region's chunk records and queues their chunk jobs and the region-finish
    // job, whose future it returns (invalid when the render was stopped). `ticket` keeps the
    // region counted as in flight until every job of it is done.
    std::future<std::shared_ptr<RegionRenderData>> processRegion(std::shared_ptr<AnvilRegion> region,
                                                                 std::shared_ptr<void> ticket);
    std::shared_ptr<RegionRenderData> finishRegion(AnvilRegion& region, RegionChunks& chunks,
                                                   std::vector<std::future<std::shared_ptr<ChunkRenderData>>>& results);
};

} // namespace anvil
