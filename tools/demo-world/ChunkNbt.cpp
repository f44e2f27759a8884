#include "ChunkNbt.h"

#include "support/NbtBuilder.h"

#include <algorithm>
#include <array>
#include <bit>

namespace demo {

namespace {

// Values of `bits` bits, as many as fit into one 64-bit word, never spanning two words.
std::vector<std::int64_t> packValues(const std::vector<std::uint32_t>& values, int bits) {
    int perWord = 64 / bits;
    std::vector<std::int64_t> words((values.size() + perWord - 1) / perWord, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto word = static_cast<std::uint64_t>(words[i / perWord]);
        word |= static_cast<std::uint64_t>(values[i]) << ((i % perWord) * bits);
        words[i / perWord] = static_cast<std::int64_t>(word);
    }
    return words;
}

NbtNode paletteEntry(Block block) {
    const BlockState& state = blockState(block);
    std::vector<NbtMember> members = {{"Name", nbtString(state.name)}};
    if (!state.properties.empty()) {
        std::vector<NbtMember> properties;
        for (const auto& [key, value] : state.properties) properties.push_back({key, nbtString(value)});
        members.push_back({"Properties", nbtCompound(std::move(properties))});
    }
    return nbtCompound(std::move(members));
}

// Light levels as the game stores them: 2048 bytes of nibbles, cell i in the low nibble of
// byte i / 2 when i is even. Sky light is full above a column's top block and fades by one
// per block below it; block light glows around the few light sources (lava, torches are
// not generated, so a dim value marks cave air to keep the array varied).
std::vector<std::int8_t> lightLevels(const GeneratedChunk& chunk, int section, bool sky, const std::array<int, 256>& tops) {
    std::vector<std::int8_t> nibbles(2048, 0);
    for (int i = 0; i < 4096; ++i) {
        int x = i & 15, z = (i >> 4) & 15, y = worldBottom + section * 16 + (i >> 8);
        int top = tops[z * 16 + x];
        int level = sky ? std::clamp(15 - (top - y), 0, 15) : (isAirLike(chunk.at(x, y, z)) && y < top ? 3 : 0);
        auto& byte = nibbles[i / 2];
        byte = static_cast<std::int8_t>(static_cast<std::uint8_t>(byte) | (level << ((i & 1) * 4)));
    }
    return nibbles;
}

// Servers store a light array only where its levels vary: sky light in the few sections
// around the surface, block light near light sources. Sections wholly lit or wholly dark
// carry none, so a real chunk holds about three of each, not one per section.
void addLight(std::vector<NbtMember>& members, const char* name, std::vector<std::int8_t> nibbles) {
    const bool uniform = std::all_of(nibbles.begin(), nibbles.end(), [&](std::int8_t byte) { return byte == nibbles[0]; });
    if (!uniform) members.push_back({name, nbtByteArray(std::move(nibbles))});
}

// A chest with a few stacks, as servers store them in "block_entities".
NbtNode chestEntity(const GeneratedChunk& chunk, int x, int y, int z) {
    std::vector<NbtNode> items;
    for (int slot = 0; slot < 5; ++slot)
        items.push_back(nbtCompound({{"Slot", nbtByte(static_cast<std::int8_t>(slot * 3))},
                                     {"id", nbtString(slot % 2 ? "minecraft:bread" : "minecraft:cobblestone")},
                                     {"count", nbtInt(1 + (x * 7 + z * 3 + slot) % 64)}}));
    return nbtCompound({{"id", nbtString("minecraft:chest")},
                        {"x", nbtInt(chunk.x * 16 + x)},
                        {"y", nbtInt(y)},
                        {"z", nbtInt(chunk.z * 16 + z)},
                        {"keepPacked", nbtByte(0)},
                        {"Items", nbtList(NBT::TagType::Compound, std::move(items))}});
}

std::array<int, 256> columnTops(const GeneratedChunk& chunk) {
    std::array<int, 256> tops{};
    for (int column = 0; column < 256; ++column) {
        int x = column & 15, z = column >> 4;
        int y = worldBottom + sectionCount * 16 - 1;
        while (y >= worldBottom && isAirLike(chunk.at(x, y, z))) --y;
        tops[column] = y + 1;
    }
    return tops;
}

NbtNode encodeSection(const GeneratedChunk& chunk, int section, const ChunkExtras& extras,
                      const std::array<int, 256>& tops) {
    std::array<int, BlockCount> paletteIndex;
    paletteIndex.fill(-1);
    std::vector<NbtNode> palette;
    std::vector<std::uint32_t> indices(4096);
    const Block* cells = chunk.blocks.data() + static_cast<std::size_t>(section) * 4096;
    for (int i = 0; i < 4096; ++i) {
        int& index = paletteIndex[cells[i]];
        if (index < 0) {
            index = static_cast<int>(palette.size());
            palette.push_back(paletteEntry(cells[i]));
        }
        indices[i] = static_cast<std::uint32_t>(index);
    }
    std::vector<NbtMember> blockStates;
    int paletteSize = static_cast<int>(palette.size());
    blockStates.push_back({"palette", nbtList(NBT::TagType::Compound, std::move(palette))});
    if (paletteSize > 1) {
        int bits = std::max(4, static_cast<int>(std::bit_width(static_cast<unsigned>(paletteSize - 1))));
        blockStates.push_back({"data", nbtLongArray(packValues(indices, bits))});
    }
    std::vector<NbtMember> members;
    members.push_back({"Y", nbtByte(static_cast<std::int8_t>(section + worldBottom / 16))});
    members.push_back({"block_states", nbtCompound(std::move(blockStates))});
    members.push_back({"biomes", nbtCompound({{"palette", nbtList(NBT::TagType::String, {nbtString(chunk.biome)})}})});
    if (extras.light) {
        addLight(members, "BlockLight", lightLevels(chunk, section, false, tops));
        addLight(members, "SkyLight", lightLevels(chunk, section, true, tops));
    }
    return nbtCompound(std::move(members));
}

// One height map: for every column the height just above the highest matching block,
// counted from the world's bottom (0 when the column holds none).
template <typename Matches> NbtNode heightMap(const GeneratedChunk& chunk, Matches matches) {
    std::vector<std::uint32_t> heights(256, 0);
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x)
            for (int y = worldBottom + sectionCount * 16 - 1; y >= worldBottom; --y)
                if (matches(chunk.at(x, y, z))) {
                    heights[z * 16 + x] = static_cast<std::uint32_t>(y + 1 - worldBottom);
                    break;
                }
    return nbtLongArray(packValues(heights, 9));
}

} // namespace

std::vector<std::uint8_t> encodeChunk(const GeneratedChunk& chunk, const ChunkExtras& extras) {
    std::array<int, 256> tops = columnTops(chunk);
    std::vector<NbtNode> sections;
    for (int section = 0; section < sectionCount; ++section)
        sections.push_back(encodeSection(chunk, section, extras, tops));
    std::vector<NbtNode> blockEntities;
    if (extras.blockEntities)
        for (int column = 0; column < 256; column += 37)
            blockEntities.push_back(chestEntity(chunk, column & 15, tops[column], column >> 4));
    auto motionBlocking = [](Block b) { return isSolid(b) || isFluid(b); };
    NbtNode heightmaps = nbtCompound({
        {"MOTION_BLOCKING", heightMap(chunk, motionBlocking)},
        {"MOTION_BLOCKING_NO_LEAVES", heightMap(chunk, [&](Block b) { return motionBlocking(b) && !isLeaves(b); })},
        {"OCEAN_FLOOR", heightMap(chunk, [](Block b) { return isSolid(b); })},
        {"WORLD_SURFACE", heightMap(chunk, [](Block b) { return !isAirLike(b); })},
    });
    // Members are moved in one by one: a braced list would copy every section.
    std::vector<NbtMember> root;
    root.push_back({"DataVersion", nbtInt(dataVersion)});
    root.push_back({"xPos", nbtInt(chunk.x)});
    root.push_back({"yPos", nbtInt(worldBottom / 16)});
    root.push_back({"zPos", nbtInt(chunk.z)});
    root.push_back({"Status", nbtString("minecraft:full")});
    root.push_back({"LastUpdate", nbtLong(1200)});
    root.push_back({"InhabitedTime", nbtLong(0)});
    root.push_back({"isLightOn", nbtByte(0)});
    root.push_back({"sections", nbtList(NBT::TagType::Compound, std::move(sections))});
    root.push_back({"Heightmaps", std::move(heightmaps)});
    root.push_back({"block_entities", blockEntities.empty() ? nbtList(NBT::TagType::End, {})
                                                            : nbtList(NBT::TagType::Compound, std::move(blockEntities))});
    root.push_back({"block_ticks", nbtList(NBT::TagType::End, {})});
    root.push_back({"fluid_ticks", nbtList(NBT::TagType::End, {})});
    root.push_back({"structures", nbtCompound({{"References", nbtCompound({})}, {"starts", nbtCompound({})}})});
    return encodeNbt(nbtCompound(std::move(root)));
}

} // namespace demo
