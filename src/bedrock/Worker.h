#pragma once
// Renders one dimension of a Bedrock world from its LevelDB "db" folder.
//
// A run goes through the folder's files twice. First one job per table (and the log on
// the run thread) notes the versions of the dimension's drawn records, so that only the
// current version of each record is used (RecordIndex.h). Then one load job per table
// reads its current records into a World, decodes them and renders the chunks whose
// records all sit in that file; the worlds are merged pairwise at falling priorities
// while the log is loaded on the run thread, and the merged tables are folded into the
// log's world. The chunks whose records were spread over several files are rendered
// then. Finally the chunk results are grouped into regions (scattered single chunks are
// dropped), one job per region composes them, and the run thread writes the whole image.

#include "bedrock/BlockVariants.h"
#include "bedrock/RecordIndex.h"
#include "bedrock/World.h"
#include "render/RegionRenderData.h"
#include "render/WorkerBase.h"

#include <glm/vec2.hpp>

#include <future>
#include <memory>
#include <string>
#include <vector>

class LevelDirectory;
class LevelFile;

namespace bedrock {

class Worker : public WorkerBase {
public:
    // Also loads the table of old block names beside the colour file, when there is one.
    Worker(std::atomic<bool>* running, const Options& options);

    // `worldPath` is the "db" folder; `dimension` 0 Overworld, 1 Nether, 2 The End.
    void run(const std::string& worldPath, const std::string& outputPath, int dimension) override;

    // Pool jobs. A load reads the current records of one file (source id `source` of the
    // run's index) and renders its chunks that are not split; failures are counted in
    // `stats`, and a file that cannot be read contributes nothing.
    std::shared_ptr<World> loadWorld(std::shared_ptr<LevelFile> file, int dimension, LevelDB::SourceId source,
                                     const RecordIndex& index);
    // The world of the higher-named file absorbs the other.
    std::shared_ptr<World> mergeWorlds(std::future<std::shared_ptr<World>> a, std::future<std::shared_ptr<World>> b);
    std::shared_ptr<RegionRenderData> processRegion(glm::ivec2 region,
                                                    const std::vector<std::shared_ptr<ChunkRenderData>>& chunks);

    BlockVariants variants;

private:
    void renderWorld(const std::string& folder, int dimension);
    RecordIndex indexRecords(LevelDirectory& directory, int dimension);
    // Reads one image into `world`; false when the read failed (counted in `stats`).
    bool readWorld(World& world, LevelDB::Reader& reader, const std::vector<std::uint8_t>& image,
                   LevelDB::SourceId source, const RecordIndex& index);
    void renderLoaded(World& world, const PositionSet& keep);
    void renderRegions(World& world);
};

} // namespace bedrock
