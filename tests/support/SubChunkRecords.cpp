#include "support/SubChunkRecords.h"

#include "support/NbtBuilder.h"

namespace {

void appendUint32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void append(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

Bytes words(unsigned bits, const std::vector<std::uint16_t>& values) {
    const unsigned perWord = 32 / bits;
    const std::size_t count = (4096 + perWord - 1) / perWord;
    std::vector<std::uint32_t> packed(count, 0);
    for (std::size_t i = 0; i < values.size() && i < 4096; ++i) {
        const std::uint64_t value = bits == 32 ? values[i] : values[i] & ((1u << bits) - 1u);
        packed[i / perWord] |= static_cast<std::uint32_t>(value << (bits * (i % perWord)));
    }
    Bytes out;
    for (std::uint32_t word : packed) appendUint32(out, word);
    return out;
}

} // namespace

Bytes blockCompound(const BlockEntry& block) {
    std::vector<NbtMember> states;
    for (const auto& [key, value] : block.states) states.push_back({key, nbtString(value)});
    return encodeNbt(nbtCompound({{"name", nbtString(block.name)},
                                  {"states", nbtCompound(states)},
                                  {"version", nbtInt(17959425)}}),
                     NBT::Endian::Little);
}

Bytes paletteLayer(unsigned bits, const std::vector<std::uint16_t>& values, const std::vector<BlockEntry>& palette) {
    Bytes out{static_cast<std::uint8_t>(bits << 1)};
    if (bits > 0) {
        append(out, words(bits, values));
        appendUint32(out, static_cast<std::uint32_t>(palette.size()));
    }
    for (const BlockEntry& block : palette) append(out, blockCompound(block));
    return out;
}

Bytes uniformLayer(unsigned bits, const BlockEntry& block) { return paletteLayer(bits, {}, {block}); }

Bytes subChunkV1(const Bytes& layer) {
    Bytes out{1};
    append(out, layer);
    return out;
}

Bytes subChunkV8(const std::vector<Bytes>& layers) {
    Bytes out{8, static_cast<std::uint8_t>(layers.size())};
    for (const Bytes& layer : layers) append(out, layer);
    return out;
}

Bytes subChunkV9(std::int8_t index, const std::vector<Bytes>& layers) {
    Bytes out{9, static_cast<std::uint8_t>(layers.size()), static_cast<std::uint8_t>(index)};
    for (const Bytes& layer : layers) append(out, layer);
    return out;
}

Bytes numericSubChunk(std::uint8_t version, const std::vector<std::uint8_t>& ids, const std::vector<std::uint8_t>& data) {
    Bytes out{version};
    Bytes idArea(4096, 0), dataArea(2048, 0);
    std::copy(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(ids.size(), 4096)), idArea.begin());
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(data.size(), 2048)), dataArea.begin());
    append(out, idArea);
    append(out, dataArea);
    return out;
}

Bytes heightRecord(const std::vector<std::int16_t>& heights, std::size_t tail) {
    Bytes out;
    for (std::size_t i = 0; i < 256; ++i) {
        const auto value = static_cast<std::uint16_t>(i < heights.size() ? heights[i] : 0);
        out.push_back(static_cast<std::uint8_t>(value & 0xFF));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    out.resize(out.size() + tail, 1);
    return out;
}

std::string recordKey(std::int32_t chunkX, std::int32_t chunkZ, std::uint8_t tag, int subChunk) {
    std::string key;
    for (std::int32_t value : {chunkX, chunkZ})
        for (int i = 0; i < 4; ++i) key.push_back(static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i)));
    key.push_back(static_cast<char>(tag));
    if (subChunk >= 0) key.push_back(static_cast<char>(subChunk));
    return key;
}
