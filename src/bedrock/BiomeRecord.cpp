#include "bedrock/BiomeRecord.h"

#include "common/ByteReader.h"

#include <algorithm>
#include <array>

namespace bedrock {

namespace {

constexpr std::size_t heightBytes = 256 * 2;
constexpr std::size_t columns = 256;
constexpr std::size_t values = 4096;
constexpr std::uint8_t sameAsBelow = 0xff;
constexpr std::array<unsigned, 8> validWidths = {1, 2, 3, 4, 5, 6, 8, 16};

std::uint16_t idCell(std::int32_t id) {
    return id >= 0 && id < ChunkBiomes::unknown ? static_cast<std::uint16_t>(id) : ChunkBiomes::unknown;
}

bool readPalette(ByteReader& in, std::uint32_t count, std::vector<std::uint16_t>& palette) {
    if (count == 0 || count > values || std::uint64_t{count} * 4 > in.left()) return false;
    palette.resize(count);
    for (std::uint16_t& entry : palette) {
        std::int32_t id = 0;
        in.number(id);
        entry = idCell(id);
    }
    return true;
}

// One storage's values in the layer's order (y * 256 + z * 16 + x), or one cell when uniform.
bool readStorage(ByteReader& in, unsigned bits, std::vector<std::uint16_t>& cells) {
    std::vector<std::uint16_t> palette;
    if (bits == 0) {
        std::int32_t id = 0;
        if (!in.number(id)) return false;
        cells.assign(1, idCell(id));
        return true;
    }
    if (std::find(validWidths.begin(), validWidths.end(), bits) == validWidths.end()) return false;
    const unsigned perWord = 32 / bits;
    const std::size_t wordCount = (values + perWord - 1) / perWord;
    const VectorView words = in.rest();
    std::uint32_t count = 0;
    if (!in.skip(wordCount * 4) || !in.number(count) || !readPalette(in, count, palette)) return false;
    ByteReader wordReader(words, false);
    cells.resize(values);
    const std::uint32_t mask = (std::uint32_t{1} << bits) - 1;
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < values; ++i) {
        if (i % perWord == 0) wordReader.number(word);
        const std::uint32_t index = (word >> (bits * (i % perWord))) & mask;
        if (index >= palette.size()) return false;
        const std::size_t x = i >> 8, z = (i >> 4) & 15, y = i & 15;
        cells[y * 256 + z * 16 + x] = palette[index];
    }
    return true;
}

bool decode3D(ByteReader& in, std::int32_t lowest, ChunkBiomes& biomes) {
    BiomeLayer layer;
    layer.rows = 16;
    for (std::int32_t bottom = lowest; in.left() > 0; bottom += 16) {
        std::uint8_t header = 0;
        in.byte(header);
        if (header == sameAsBelow) {
            if (biomes.layers.empty()) return false;
        } else if (!readStorage(in, header >> 1, layer.cells)) {
            return false;
        }
        layer.bottom = bottom;
        biomes.addLayer(layer);
    }
    return !biomes.layers.empty();
}

} // namespace

bool decodeBiomes(VectorView value, bool threeD, std::int32_t lowest, ChunkBiomes& biomes) {
    biomes = ChunkBiomes{};
    biomes.kind = BiomeIds::Bedrock;
    ByteReader in(value, false);
    bool read = in.skip(heightBytes);
    if (read && threeD) {
        read = decode3D(in, lowest, biomes);
    } else if (read) {
        BiomeLayer layer;
        layer.cellHeight = 1 << 30;
        const VectorView bytes = in.rest();
        read = bytes.size() == columns;
        if (read) layer.cells.assign(bytes.data(), bytes.data() + columns);
        biomes.addLayer(std::move(layer));
    }
    if (!read) biomes.markDamaged();
    return read;
}

} // namespace bedrock
