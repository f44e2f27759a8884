/*
 * Collects drawn chunk results by region and merges several results for one chunk only when they
 * are needed. Each region has a list of entries, a bit per chunk slot for presence, and a settled
 * flag that says no chunk has two entries. Adding and absorbing append to the lists and clear the
 * flag on a repeat; find settles the region before it searches. The order of entries matters
 * throughout, since later results are drawn over earlier ones.
 */
#include "bedrock/RenderedChunks.h"

#include "render/RegionRenderData.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

namespace bedrock {

namespace {

std::size_t slotOf(glm::ivec2 chunk) { return static_cast<std::size_t>(chunkSlot(chunk.x, chunk.y)); }

// `over` drawn on `kept`; a missing result gives way to one that is there.
void drawOver(RenderedChunks::Result& kept, RenderedChunks::Result over) {
    // When only `kept` is there, neither branch runs and it stays as it is.
    if (kept && over) mergeChunkResult(*kept, *over);
    else if (over) kept = std::move(over);
}

} // namespace

bool RenderedChunks::contains(glm::ivec2 position) const {
    const auto region = regions.find(regionOfChunk(position));
    return region != regions.end() && region->second.present.test(slotOf(position));
}

void RenderedChunks::add(glm::ivec2 position, Result result) {
    Region& region = regions[regionOfChunk(position)];
    const std::size_t slot = slotOf(position);
    if (region.present.test(slot)) {
        // The chunk already has an entry, so the two must be merged before a lookup; positionCount
        // counts chunks, not entries, and stays the same.
        region.settled = false;
    } else {
        region.present.set(slot);
        ++positionCount;
    }
    region.entries.push_back({position, std::move(result)});
}

void RenderedChunks::absorb(RenderedChunks& other) {
    for (auto& [coordinate, theirs] : other.regions) {
        Region& ours = regions[coordinate];
        // Count before the bits are joined: if ours holds slots 2 and 3 and theirs 1 and 2, only
        // slot 1 is new, and the shared slot 2 leaves the region unsettled.
        positionCount += (theirs.present & ~ours.present).count();
        const bool shared = (theirs.present & ours.present).any();
        ours.settled = ours.settled && theirs.settled && !shared;
        ours.present |= theirs.present;
        // The shorter list moves; ours stay first either way.
        if (ours.entries.size() < theirs.entries.size()) {
            theirs.entries.insert(theirs.entries.begin(), std::make_move_iterator(ours.entries.begin()),
                                  std::make_move_iterator(ours.entries.end()));
            ours.entries.swap(theirs.entries);
        } else {
            ours.entries.insert(ours.entries.end(), std::make_move_iterator(theirs.entries.begin()),
                                std::make_move_iterator(theirs.entries.end()));
        }
    }
    other.clear();
}

void RenderedChunks::erase(const std::unordered_set<glm::ivec2, CoordinateHash>& positions) {
    std::unordered_map<glm::ivec2, Presence, CoordinateHash> erased;
    for (glm::ivec2 position : positions)
        if (contains(position)) erased[regionOfChunk(position)].set(slotOf(position));
    // No structured binding here: clang 14 does not let a lambda capture one.
    for (const auto& regionSlots : erased) {
        const glm::ivec2 coordinate = regionSlots.first;
        const Presence& slots = regionSlots.second;
        Region& region = regions.at(coordinate);
        // Unsettled regions may hold several entries for a slot, and all of them go.
        std::erase_if(region.entries, [&slots](const Entry& entry) { return slots.test(slotOf(entry.position)); });
        region.present &= ~slots;
        positionCount -= slots.count();
        if (region.entries.empty()) regions.erase(coordinate);
    }
}

RenderedChunks::Result RenderedChunks::find(glm::ivec2 position) {
    const auto region = regions.find(regionOfChunk(position));
    if (region == regions.end()) return nullptr;
    // Settling first makes the one matching entry the complete result; without it the search would
    // stop at the oldest drawing.
    settle(region->second);
    for (const Entry& entry : region->second.entries)
        if (entry.position == position) return entry.result;
    return nullptr;
}

void RenderedChunks::clear() {
    regions.clear();
    positionCount = 0;
}

void RenderedChunks::settle(Region& region) {
    if (region.settled) return;
    // Marks a slot not met yet; real indexes stay below 1024, the number of slots in a region.
    constexpr std::uint16_t none = 0xFFFF;
    std::array<std::uint16_t, 1024> kept;
    kept.fill(none);
    std::size_t count = 0;
    for (Entry& entry : region.entries) {
        std::uint16_t& index = kept[slotOf(entry.position)];
        if (index == none) {
            index = static_cast<std::uint16_t>(count);
            // Compacts in place: `count` never passes the current entry, so only entries already
            // handled are overwritten, and the check avoids moving an entry onto itself. Entries
            // A, B, A keep A at 0 and B at 1, draw the second A over index 0, and shrink the list
            // to 2.
            if (&region.entries[count] != &entry) region.entries[count] = std::move(entry);
            ++count;
        } else {
            drawOver(region.entries[index].result, std::move(entry.result));
        }
    }
    region.entries.resize(count);
    region.settled = true;
}

} // namespace bedrock
