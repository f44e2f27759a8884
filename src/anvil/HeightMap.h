#pragma once
// "WORLD_SURFACE" of a chunk's "Heightmaps" since 1.13: 256 heights (column (x, z) at
// z * 16 + x) packed like block states, at a width that follows from the array length.
// Each is the height just above the column's highest block, counted from the lowest
// height of the dimension.

#include "anvil/Chunk.h"
#include "anvil/PackedArray.h"

namespace anvil {

// Columns the array does not reach are 0.
inline Chunk::HeightMap unpackHeights(std::span<const std::int64_t> words, Packing packing) {
    Chunk::HeightMap heights{};
    const unsigned bits = packedWidth(words.size(), heights.size());
    auto emit = [&heights](std::size_t i, std::uint64_t height) {
        heights[i] = static_cast<std::int32_t>(height);
    };
    if (packing == Packing::Spanning) unpackEntries<Packing::Spanning>(words, bits, heights.size(), emit);
    else unpackEntries<Packing::NonSpanning>(words, bits, heights.size(), emit);
    return heights;
}

}  // namespace anvil
