#pragma once
// "WORLD_SURFACE" of a chunk's "Heightmaps" since 1.13: 256 heights (column (x, z) at
// z * 16 + x) packed like block states, at a width that follows from the array length.
// Each is the height just above the column's highest block, counted from the lowest
// height of the dimension.

#include "chunk/Chunk.h"
#include "chunk/PackedArray.h"

namespace anvil {

// Columns the array does not reach are 0.
inline Chunk::HeightMap unpackHeights(std::span<const std::int64_t> words, chunk::Packing packing) {
    Chunk::HeightMap heights{};
    const unsigned bits = chunk::packedWidth(words.size(), heights.size());
    auto emit = [&heights](std::size_t i, std::uint64_t height) {
        heights[i] = static_cast<std::int32_t>(height);
    };
    if (packing == chunk::Packing::Spanning) chunk::unpackEntries<chunk::Packing::Spanning>(words, bits, heights.size(), emit);
    else chunk::unpackEntries<chunk::Packing::NonSpanning>(words, bits, heights.size(), emit);
    return heights;
}

}  // namespace anvil
