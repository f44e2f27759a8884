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

// Whether every index of the packed words lies inside a palette of `size` entries; the
// width is fixed at compile time so that the loop over each word unrolls.
template <unsigned bits> bool indicesBelow(const std::vector<std::uint32_t>& words, std::uint32_t size) {
    constexpr unsigned perWord = 32 / bits;
    constexpr std::uint32_t mask = (std::uint32_t{1} << bits) - 1;
    bool inside = true;
    for (std::size_t w = 0; w < words.size(); ++w) {
        const unsigned fields = w + 1 < words.size() ? perWord : static_cast<unsigned>(values - w * perWord);
        for (unsigned i = 0; i < perWord; ++i) inside &= i >= fields || ((words[w] >> (bits * i)) & mask) < size;
    }
    return inside;
}

bool indicesInPalette(const std::vector<std::uint32_t>& words, unsigned bits, std::size_t size) {
    if (size >= (std::size_t{1} << bits)) return true;
    const auto count = static_cast<std::uint32_t>(size);
    switch (bits) {
    case 1: return indicesBelow<1>(words, count);
    case 2: return indicesBelow<2>(words, count);
    case 3: return indicesBelow<3>(words, count);
    case 4: return indicesBelow<4>(words, count);
    case 5: return indicesBelow<5>(words, count);
    case 6: return indicesBelow<6>(words, count);
    case 8: return indicesBelow<8>(words, count);
    default: return indicesBelow<16>(words, count);
    }
}

// One storage as a layer of a sub-chunk: its palette in `cells`, its packed indices in
// `words` (see BiomeLayer), or one cell when uniform.
bool readStorage(ByteReader& in, unsigned bits, BiomeLayer& layer) {
    layer.packedBits = 0;
    layer.words.reset();
    if (bits == 0) {
        std::int32_t id = 0;
        if (!in.number(id)) return false;
        layer.cells.assign(1, idCell(id));
        return true;
    }
    if (std::find(validWidths.begin(), validWidths.end(), bits) == validWidths.end()) return false;
    const unsigned perWord = 32 / bits;
    auto words = std::make_shared<std::vector<std::uint32_t>>((values + perWord - 1) / perWord);
    const VectorView bytes = in.rest();
    if (!in.skip(words->size() * 4)) return false;
    for (std::size_t i = 0; i < words->size(); ++i) (*words)[i] = loadLittleEndian<std::uint32_t>(bytes.data() + i * 4);
    std::uint32_t count = 0;
    if (!in.number(count) || !readPalette(in, count, layer.cells)) return false;
    layer.packedBits = static_cast<std::uint8_t>(bits);
    layer.words = std::move(words);
    return indicesInPalette(*layer.words, bits, layer.cells.size());
}

bool decode3D(ByteReader& in, std::int32_t lowest, ChunkBiomes& biomes) {
    BiomeLayer layer;
    layer.rows = 16;
    for (std::int32_t bottom = lowest; in.left() > 0; bottom += 16) {
        std::uint8_t header = 0;
        in.byte(header);
        if (header == sameAsBelow) {
            if (biomes.layers.empty()) return false;
        } else if (!readStorage(in, header >> 1, layer)) {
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
