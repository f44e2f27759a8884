#pragma once
// Builds Bedrock sub-chunk and height record values from structure, so tests state the
// blocks and palette they mean instead of byte blobs:
//   subChunkV9(-4, {paletteLayer(4, values, {"minecraft:stone", "minecraft:dirt"})})

#include <cstdint>
#include <string>
#include <vector>

// A palette entry: its name and string states.
struct BlockEntry {
    std::string name;
    std::vector<std::pair<std::string, std::string>> states;
};

using Bytes = std::vector<std::uint8_t>;

// One palette entry as the game stores it: a little-endian compound with "name", "states"
// and "version".
Bytes blockCompound(const BlockEntry& block);
// A storage layer of `bits` per block holding `values` (4096, or fewer: the rest are 0),
// then the palette count and the palette. `bits` 0 writes the uniform form: the header
// and the one compound.
Bytes paletteLayer(unsigned bits, const std::vector<std::uint16_t>& values, const std::vector<BlockEntry>& palette);
// A layer whose every block is the first palette entry, written with `bits` per block.
Bytes uniformLayer(unsigned bits, const BlockEntry& block);

Bytes subChunkV1(const Bytes& layer);
Bytes subChunkV8(const std::vector<Bytes>& layers);
Bytes subChunkV9(std::int8_t index, const std::vector<Bytes>& layers);
// The numeric format: version byte, 4096 ids, 2048 data bytes (nibbles per block).
Bytes numericSubChunk(std::uint8_t version, const std::vector<std::uint8_t>& ids,
                      const std::vector<std::uint8_t>& data);

// The LevelDB key of an Overworld chunk record: x and z as little-endian int32, the tag,
// then the sub-chunk index when one is given.
std::string recordKey(std::int32_t chunkX, std::int32_t chunkZ, std::uint8_t tag, int subChunk = -1);

// A height record: 256 little-endian int16 heights and `tail` bytes of biomes.
Bytes heightRecord(const std::vector<std::int16_t>& heights, std::size_t tail = 256);
