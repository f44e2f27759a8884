#pragma once
// Test helper: small chunk documents built from structure (uncompressed big-endian NBT).
//   modern:      the newest layout ("sections" with "block_states", "Heightmaps"), one
//                section at y 0-15 over a world starting at -64; column (x, z) is stone up
//                to height 3 with the block `top(x, z)` at height 4 ("minecraft:air" leaves
//                the column at stone).
//   terrain:     the same layout, column (x, z) stone from height 0 to height(x, z) (0-15).
//   versionless: the layout written before chunks carried a format version: "Level" with
//                "Sections" of numeric "Blocks" and "Data" nibbles, and "HeightMap".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using TopBlock = std::function<std::string(int x, int z)>;

using ColumnHeight = std::function<int(int x, int z)>;

std::vector<std::uint8_t> buildModernChunk(int chunkX, int chunkZ, const TopBlock& top);
std::vector<std::uint8_t> buildTerrainChunk(int chunkX, int chunkZ, const ColumnHeight& height);
// Every column: block `blockId` with data value `data` from height 0 to 4.
std::vector<std::uint8_t> buildVersionlessChunk(int chunkX, int chunkZ, std::uint8_t blockId, std::uint8_t data);
