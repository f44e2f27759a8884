#include "bedrock/BiomeRecord.h"

#include "chunk/BiomeWidths.h"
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

// Ones at the lowest bit of the fields 0, 2, 4... below `count`, fields of `bits` bits.
constexpr std::uint64_t evenFieldsBelow(unsigned count, unsigned bits) {
    std::uint64_t ones = 0;
    for (unsigned i = 0; i < count; i += 2) ones |= std::uint64_t{1} << (i * bits);
    return ones;
}

// Whether some field of a word whose every field is a block's is `size` (< 2^bits) or
// more. The even fields and the odd ones (moved down onto them) each have the bits of a
// neighbour free above them, so each set takes 2^bits - size in one addition, and a field
// of `size` or more carries into the bit above it.
template <unsigned bits> std::uint64_t fieldsPast(std::uint32_t word, std::uint64_t size) {
    constexpr unsigned perWord = 32 / bits;
    constexpr std::uint64_t field = (std::uint64_t{1} << bits) - 1;
    constexpr std::uint64_t even = evenFieldsBelow(perWord, bits);
    constexpr std::uint64_t odd = evenFieldsBelow(perWord - 1, bits);
    const std::uint64_t lift = (std::uint64_t{1} << bits) - size;
    const std::uint64_t evens = (word & (even * field)) + even * lift;
    const std::uint64_t odds = ((word >> bits) & (odd * field)) + odd * lift;
    return (evens & (even << bits)) | (odds & (odd << bits));
}

// Whether every index of the packed words lies inside a palette of `size` entries
// (< 2^bits). Where the blocks do not fill the last word, its unused fields are not
// looked at.
template <unsigned bits> bool indicesBelow(const std::vector<std::uint32_t>& words, std::uint32_t size) {
    constexpr unsigned perWord = 32 / bits;
    constexpr std::uint32_t mask = (std::uint32_t{1} << bits) - 1;
    const std::size_t full = values / perWord;
    std::uint64_t past = 0;
    for (std::size_t w = 0; w < full; ++w) past |= fieldsPast<bits>(words[w], size);
    for (std::size_t i = 0; i < values - full * perWord; ++i) past |= ((words[full] >> (bits * i)) & mask) >= size;
    return past == 0;
}

bool indicesInPalette(const std::vector<std::uint32_t>& words, unsigned bits, std::size_t size) {
    if (size >= (std::size_t{1} << bits)) return true;
    const auto count = static_cast<std::uint32_t>(size);
    return withBiomeWidth(bits, [&](auto width) { return indicesBelow<decltype(width)::value>(words, count); }, false);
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
