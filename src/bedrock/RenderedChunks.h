#pragma once
// The render results of a world's chunks, kept by region.
//
// The worlds of a LevelDB store's files are merged pairwise until one is left, so every
// result moves about as many times as the merge tree is deep. A merge therefore appends
// the other world's results to this one's region by region, without looking at their
// positions: a few moves per region instead of a hash insertion per chunk. A position
// drawn in both worlds (a chunk whose records several files hold) is folded into one
// result, the later drawn over the earlier, only when the region is read.

#include "render/ChunkRenderData.h"
#include "render/CoordinateHash.h"

#include <glm/vec2.hpp>

#include <bitset>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bedrock {

class RenderedChunks {
public:
    using Result = std::shared_ptr<ChunkRenderData>;
    struct Entry {
        glm::ivec2 position;
        Result result; // null for a chunk that gave no pixels
    };
    // The chunks present in a region, one bit per chunk slot (chunkSlot, RegionRenderData.h).
    using Presence = std::bitset<1024>;

    bool contains(glm::ivec2 position) const;
    // Adds the position's result; where the position has one already, this one is drawn
    // over it.
    void add(glm::ivec2 position, Result result);
    // Moves the results of `other` here, drawn over this one's; `other` is left empty.
    void absorb(RenderedChunks& other);
    // Forgets the results of `positions`.
    void erase(const std::unordered_set<glm::ivec2, CoordinateHash>& positions);

    // The position's result; null when there is none.
    Result find(glm::ivec2 position);
    // Calls visit(region, presence, entries) for every region, each position once in
    // `entries`, which the visitor may move results out of.
    template <typename Visit> void forEachRegion(Visit&& visit) {
        for (auto& [coordinate, region] : regions) {
            settle(region);
            visit(coordinate, static_cast<const Presence&>(region.present), region.entries);
        }
    }

    // Positions with a result (also a null one).
    std::size_t size() const { return positionCount; }
    bool empty() const { return positionCount == 0; }
    void clear();

private:
    struct Region {
        Presence present;
        std::vector<Entry> entries; // in the order drawn
        bool settled = true;        // no position appears twice in `entries`
    };

    // Folds the entries of one position into one.
    static void settle(Region& region);

    std::unordered_map<glm::ivec2, Region, CoordinateHash> regions;
    std::size_t positionCount = 0;
};

} // namespace bedrock
