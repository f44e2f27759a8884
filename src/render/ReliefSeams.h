#pragma once
// Relief without seams between chunks and regions (Relief.h). Chunks arrive shaded inside,
// each with the heights along its sides. When a region's chunks are all in, the pixels
// along the chunks' sides inside the region are shaded; the region's own west column and
// north row need the regions to the west and north, which other threads compose. The
// region therefore waits here, holding its chunk results, until both are composed (or are
// not part of the run, which leaves their terms 0); then its sides are shaded and its
// composition continues, on the thread that composed the last of the three.
//
// Regions are handed over in row order and each waits only for regions handed over
// before it, so no region waits forever and no thread ever blocks: a waiting region is
// a closure, not a sleeping job. Only the heights along the east and south sides of a
// composed region are kept, until the regions to its east and south have read them.

#include "render/CoordinateHash.h"
#include "render/RegionChunks.h"
#include "render/Relief.h"

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class ReliefSeams {
public:
    // `regions`: every region the run will compose.
    explicit ReliefSeams(const std::vector<glm::ivec2>& regions);

    // Shades the seams between the chunks of region `at`, then runs `compose` (which
    // composes `chunks` as the layout asks) once the regions to the west and north are
    // composed, after shading the region's west column and north row. Every region named
    // in the constructor must be handed over once, also when it has no chunks.
    void compose(glm::ivec2 at, const std::shared_ptr<RegionChunks>& chunks, std::function<void()> compose);

    // Forgets the compositions still waiting, for a run stopped before handing over every
    // region; their closures are destroyed on this thread.
    void dropWaiting();

private:
    using Finish = std::function<void(const TilesBeyond&)>;
    struct Region {
        bool composed = false;
        std::vector<std::int16_t> east;  // heights of the east column, kept for the region to the east
        std::vector<std::int16_t> south; // heights of the south row, kept for the region to the south
        int readersLeft = 0;             // regions to the east and south that still have to read them
        Finish waiting;
    };
    struct Ready {
        Finish finish;
        std::vector<std::int16_t> westEast, northSouth;
        bool west = false, north = false;
    };

    // Takes the finish of the region at `at` when it waits and its neighbours are composed.
    void takeIfReady(glm::ivec2 at, std::vector<Ready>& ready);
    // Copies the heights a region reads from the neighbour at `at`; false when no such
    // region is part of the run (or it kept no heights).
    bool readNeighbour(glm::ivec2 at, const std::vector<std::int16_t> Region::*side, std::vector<std::int16_t>& into);

    std::mutex mutex;
    std::unordered_map<glm::ivec2, Region, CoordinateHash> regions;
};

// Shades the pixels along the sides of a region's chunks where the chunk beyond lies in the
// same region, and returns the heights along the region's own sides.
TileBorder shadeChunkSeams(RegionChunks& chunks);
// Shades the region's west column and north row, given what lies beyond them.
void shadeRegionSides(RegionChunks& chunks, const TileBorder& own, const TilesBeyond& beyond);
