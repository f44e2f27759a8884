/*
 * Builds chunk documents in memory. The modern and terrain builders fill 4096 palette indices and
 * 256 column heights and hand both to encodeModernChunk, which packs them into long arrays; the
 * versionless builder writes block ids and data nibbles itself. A cell's index is y * 256 + z * 16
 * + x in all of them, and the callbacks receive x and z from 0 to 15, not world coordinates.
 */
#include "support/ChunkBuilder.h"

#include "support/NbtBuilder.h"

#include <map>

namespace {

// The modern and versionless builders share this top height; terrain chunks take theirs from the
// callback.
constexpr int surfaceY = 4;

// Packs from the low bits up and lets no value cross a word. At 9 bits a word holds 7 values and
// leaves its top bit unused, so 256 heights take 37 words. Each value must fit in `bits`: nothing
// masks it, and a larger one would spill into its neighbour.
std::vector<std::int64_t> pack(const std::vector<std::uint32_t>& values, int bits) {
    int perWord = 64 / bits;
    std::vector<std::int64_t> words((values.size() + perWord - 1) / perWord, 0);
    for (std::size_t i = 0; i < values.size(); ++i)
        words[i / perWord] = static_cast<std::int64_t>(static_cast<std::uint64_t>(words[i / perWord]) |
                                                       std::uint64_t{values[i]} << ((i % perWord) * bits));
    return words;
}

} // namespace

namespace {

// A chunk of the newest layout with one section at y 0-15 over a world starting at -64.
std::vector<std::uint8_t> encodeModernChunk(int chunkX, int chunkZ, const std::vector<std::string>& palette,
                                            const std::vector<std::uint32_t>& cells,
                                            const std::vector<std::uint32_t>& heights) {
    std::vector<NbtNode> entries;
    for (const auto& name : palette) entries.push_back(nbtCompound({{"Name", nbtString(name)}}));
    // Cells are packed at a fixed 4 bits, so the palette may hold at most 16 names. The biome
    // palette has a single entry and therefore needs no index data.
    NbtNode section = nbtCompound({
        {"Y", nbtByte(0)},
        {"block_states", nbtCompound({{"palette", nbtList(NBT::TagType::Compound, entries)},
                                      {"data", nbtLongArray(pack(cells, 4))}})},
        {"biomes", nbtCompound({{"palette", nbtList(NBT::TagType::String, {nbtString("minecraft:plains")})}})},
    });
    // yPos counts sections of 16 blocks: -4 puts the lowest block at -64.
    return encodeNbt(nbtCompound({
        {"DataVersion", nbtInt(4790)},
        {"xPos", nbtInt(chunkX)},
        {"yPos", nbtInt(-4)},
        {"zPos", nbtInt(chunkZ)},
        {"Status", nbtString("minecraft:full")},
        {"sections", nbtList(NBT::TagType::Compound, {section})},
        {"Heightmaps", nbtCompound({{"WORLD_SURFACE", nbtLongArray(pack(heights, 9))}})},
    }));
}

} // namespace

std::vector<std::uint8_t> buildModernChunk(int chunkX, int chunkZ, const TopBlock& top) {
    std::vector<std::string> palette = {"minecraft:air", "minecraft:stone"};
    // The fills below rely on these two indices: cells start as 0, air, and stone is written as 1.
    std::map<std::string, std::uint32_t> index = {{"minecraft:air", 0}, {"minecraft:stone", 1}};
    std::vector<std::uint32_t> cells(4096, 0);
    std::vector<std::uint32_t> heights(256);
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x) {
            for (int y = 0; y < surfaceY; ++y) cells[y * 256 + z * 16 + x] = 1;
            std::string name = top(x, z);
            // A known name keeps its index; a new one gets the palette's size before it is
            // appended, so the first name other than air or stone becomes 2.
            auto [at, added] = index.try_emplace(name, static_cast<std::uint32_t>(palette.size()));
            if (added) palette.push_back(name);
            cells[surfaceY * 256 + z * 16 + x] = at->second;
            int highest = name == "minecraft:air" ? surfaceY - 1 : surfaceY;
            // Stored heights count from the world's bottom at -64 to the first free block: a top
            // at 4 gives 4 + 1 + 64 = 69, and air there gives 68.
            heights[z * 16 + x] = static_cast<std::uint32_t>(highest + 1 + 64);
        }
    return encodeModernChunk(chunkX, chunkZ, palette, cells, heights);
}

std::vector<std::uint8_t> buildTerrainChunk(int chunkX, int chunkZ, const ColumnHeight& height) {
    std::vector<std::uint32_t> cells(4096, 0);
    std::vector<std::uint32_t> heights(256);
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x) {
            // Must not exceed 15, since y 16 would index beyond the section's 4096 cells.
            const int top = height(x, z);
            for (int y = 0; y <= top; ++y) cells[y * 256 + z * 16 + x] = 1;
            heights[z * 16 + x] = static_cast<std::uint32_t>(top + 1 + 64);
        }
    return encodeModernChunk(chunkX, chunkZ, {"minecraft:air", "minecraft:stone"}, cells, heights);
}

std::vector<std::uint8_t> buildVersionlessChunk(int chunkX, int chunkZ, std::uint8_t blockId, std::uint8_t data) {
    std::vector<std::int8_t> blocks(4096, 0), values(2048, 0);
    for (int y = 0; y <= surfaceY; ++y)
        for (int i = 0; i < 256; ++i) {
            int cell = y * 256 + i;
            blocks[cell] = static_cast<std::int8_t>(blockId);
            // Two cells share a byte, the even one in the low nibble: data value 5 makes it 0x05,
            // then 0x55.
            values[cell / 2] = static_cast<std::int8_t>(values[cell / 2] | (data & 15) << (cell % 2 * 4));
        }
    // A sky light byte of -1 is 0xFF, full light 15 in both nibbles.
    NbtNode section = nbtCompound({{"Y", nbtByte(0)},
                                   {"Blocks", nbtByteArray(blocks)},
                                   {"Data", nbtByteArray(values)},
                                   {"BlockLight", nbtByteArray(std::vector<std::int8_t>(2048, 0))},
                                   {"SkyLight", nbtByteArray(std::vector<std::int8_t>(2048, -1))}});
    // This layout's heights count from 0, so the top block at 4 is stored as 5, without the 64
    // added above.
    return encodeNbt(nbtCompound({{"Level", nbtCompound({
                                                {"xPos", nbtInt(chunkX)},
                                                {"zPos", nbtInt(chunkZ)},
                                                {"TerrainPopulated", nbtByte(1)},
                                                {"Sections", nbtList(NBT::TagType::Compound, {section})},
                                                {"HeightMap", nbtIntArray(std::vector<std::int32_t>(256, surfaceY + 1))},
                                            })}}));
}
