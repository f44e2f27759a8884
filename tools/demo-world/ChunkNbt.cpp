#include "ChunkNbt.h"

#include "support/NbtBuilder.h"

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

NbtNode encodeSection(const GeneratedChunk& chunk, int section) {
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
    return nbtCompound({
        {"Y", nbtByte(static_cast<std::int8_t>(section + worldBottom / 16))},
        {"block_states", nbtCompound(std::move(blockStates))},
        {"biomes", nbtCompound({{"palette", nbtList(NBT::TagType::String, {nbtString(chunk.biome)})}})},
    });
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

std::vector<std::uint8_t> encodeChunk(const GeneratedChunk& chunk) {
    std::vector<NbtNode> sections;
    for (int section = 0; section < sectionCount; ++section) sections.push_back(encodeSection(chunk, section));
    auto motionBlocking = [](Block b) { return isSolid(b) || isFluid(b); };
    NbtNode heightmaps = nbtCompound({
        {"MOTION_BLOCKING", heightMap(chunk, motionBlocking)},
        {"MOTION_BLOCKING_NO_LEAVES", heightMap(chunk, [&](Block b) { return motionBlocking(b) && !isLeaves(b); })},
        {"OCEAN_FLOOR", heightMap(chunk, [](Block b) { return isSolid(b); })},
        {"WORLD_SURFACE", heightMap(chunk, [](Block b) { return !isAirLike(b); })},
    });
    NbtNode root = nbtCompound({
        {"DataVersion", nbtInt(dataVersion)},
        {"xPos", nbtInt(chunk.x)},
        {"yPos", nbtInt(worldBottom / 16)},
        {"zPos", nbtInt(chunk.z)},
        {"Status", nbtString("minecraft:full")},
        {"LastUpdate", nbtLong(1200)},
        {"InhabitedTime", nbtLong(0)},
        {"isLightOn", nbtByte(0)},
        {"sections", nbtList(NBT::TagType::Compound, std::move(sections))},
        {"Heightmaps", std::move(heightmaps)},
        {"block_entities", nbtList(NBT::TagType::End, {})},
        {"block_ticks", nbtList(NBT::TagType::End, {})},
        {"fluid_ticks", nbtList(NBT::TagType::End, {})},
        {"structures", nbtCompound({{"References", nbtCompound({})}, {"starts", nbtCompound({})}})},
    });
    return encodeNbt(root);
}

} // namespace demo
