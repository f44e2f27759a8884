/*
 * Turns stored biomes into layers of 16-bit cells on the chunk. A chunk-level array becomes one
 * layer of numeric ids, while each section with a palette becomes a layer of its own, holding
 * indices into the chunk's shared name list. biomeNameIndex hands out those indices, which a
 * section's palette must already hold when addSectionBiomes resolves its packed words. Malformed
 * input marks the chunk's biomes damaged, and later sections then add nothing.
 */
#include "anvil/formats/BiomeData.h"

#include "common/ByteOrder.h"

#include <algorithm>
#include <bit>

namespace anvil {

namespace {

constexpr std::int32_t firstCellVersion = 2203;  // 19w36a: biomes in 4 x 4 x 4 cells
constexpr std::size_t columns = 256;
constexpr std::size_t cellsPerRow = 16;
constexpr std::size_t cellsPerSection = 64;
constexpr std::int32_t cellSize = 4;

// A numeric id as a cell; ids beyond the cells' range are unknown biomes.
std::uint16_t idCell(std::int64_t id) {
    return id >= 0 && id < ChunkBiomes::unknown ? static_cast<std::uint16_t>(id) : ChunkBiomes::unknown;
}

// Bytes are read as unsigned, so a stored -1 is id 255; wider ids go through the range check of
// idCell.
template <typename T> std::vector<std::uint16_t> idCells(const std::vector<T>& ids) {
    std::vector<std::uint16_t> cells(ids.size());
    std::transform(ids.begin(), ids.end(), cells.begin(), [](T id) {
        if constexpr (sizeof(T) == 1) return static_cast<std::uint16_t>(static_cast<std::uint8_t>(id));
        else return idCell(id);
    });
    return cells;
}

// The lowest height of a 1.15-1.17 array of `rows` rows of cells: 0 for the usual 64
// rows, else the chunk's lowest section (a data pack's dimension of another height).
std::int32_t lowestCellHeight(std::size_t rows, const Chunk& chunk) {
    if (rows == 64 || chunk.sections().empty()) return 0;
    // Rounds down to a multiple of 16, also below zero: -60 gives -64.
    return chunk.minY() & ~15;
}

// Five entries need bit_width(4) = 3 bits, four need 2. One entry gives 0, by which unpackIndices
// would divide, so it must only see palettes of two or more.
std::int32_t biomeBits(std::size_t paletteSize) {
    return paletteSize <= 1 ? 0 : std::bit_width(paletteSize - 1);
}

// The 64 palette indices of a section, or false when the words do not hold them.
bool unpackIndices(const SectionBiomes& section, std::vector<std::uint16_t>& indices) {
    const std::int32_t bits = biomeBits(section.palette.size());
    const std::size_t perWord = static_cast<std::size_t>(64 / bits);
    // At 3 bits a word holds 21 indices and 64 of them take 4 words; the top bit stays unused.
    if (section.words.size() != (cellsPerSection + perWord - 1) / perWord) return false;
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    indices.resize(cellsPerSection);
    for (std::size_t i = 0; i < cellsPerSection; ++i) {
        std::uint64_t word = static_cast<std::uint64_t>(section.words[i / perWord]);
        if (section.reversed) word = reverseBytes(word);
        indices[i] = static_cast<std::uint16_t>((word >> (bits * (i % perWord))) & mask);
        // The bit width can express more than the palette holds: with five entries, 3 bits still
        // allow 5 to 7.
        if (indices[i] >= section.palette.size()) return false;
    }
    return true;
}

}  // namespace

void readBiomeArray(const NBT::Value& array, std::int32_t dataVersion, Chunk& chunk) {
    ChunkBiomes& biomes = chunk.biomes();
    BiomeLayer layer;
    if (array.is(NBT::TagType::ByteArray)) {
        layer.cells = idCells(array.get<std::vector<std::int8_t>>());
    } else if (array.is(NBT::TagType::IntArray)) {
        layer.cells = idCells(array.get<std::vector<std::int32_t>>());
    } else {
        return biomes.markDamaged();
    }
    // The version alone does not decide: a byte array is read as 256 columns whatever the version.
    const bool cells = dataVersion >= firstCellVersion && array.is(NBT::TagType::IntArray);
    if (!cells) {
        if (layer.cells.size() != columns) return biomes.markDamaged();
        // Columns have no vertical division, so one row is made tall enough for every height.
        layer.cellHeight = 1 << 30;
    } else {
        const std::size_t rows = layer.cells.size() / cellsPerRow;
        // Fewer than 16 ids give no row, and a remainder means a cut row. 1,024 ids make 64 rows,
        // 256 blocks of height.
        if (rows == 0 || layer.cells.size() % cellsPerRow != 0) return biomes.markDamaged();
        layer.cellSize = cellSize;
        layer.cellHeight = cellSize;
        layer.rows = static_cast<std::int32_t>(rows);
        layer.bottom = lowestCellHeight(rows, chunk);
    }
    biomes.kind = BiomeIds::Java;
    biomes.addLayer(std::move(layer));
}

std::uint16_t biomeNameIndex(std::string_view name, ChunkBiomes& biomes) {
    auto found = std::find(biomes.names.begin(), biomes.names.end(), name);
    if (found != biomes.names.end()) return static_cast<std::uint16_t>(found - biomes.names.begin());
    // Capping the list here keeps every real index below the value that means unknown.
    if (biomes.names.size() >= ChunkBiomes::unknown) return ChunkBiomes::unknown;
    biomes.names.emplace_back(name);
    return static_cast<std::uint16_t>(biomes.names.size() - 1);
}

void SectionBiomes::clear() {
    present = false;
    palette.clear();
    words.clear();
    reversed = false;
}

void addSectionBiomes(std::int8_t sectionY, const SectionBiomes& section, Chunk& chunk) {
    ChunkBiomes& biomes = chunk.biomes();
    // Once damaged, the chunk's biomes stay so, and sections that come later are not added.
    if (!section.present || biomes.damaged) return;
    if (section.palette.empty() || section.palette.size() > cellsPerSection) return biomes.markDamaged();
    BiomeLayer layer;
    layer.bottom = std::int32_t{sectionY} * 16;
    layer.cellSize = cellSize;
    layer.cellHeight = cellSize;
    layer.rows = 4;
    biomes.kind = BiomeIds::Names;
    // A single entry fills the section with one cell. It has to be handled before unpackIndices,
    // which cannot work with 0 bits.
    if (section.palette.size() == 1) {
        layer.cells.assign(1, section.palette.front());
    } else {
        if (!unpackIndices(section, layer.cells)) return biomes.markDamaged();
        // Swaps each palette index for the chunk-wide name index; unpackIndices has already
        // checked the range.
        for (std::uint16_t& cell : layer.cells) cell = section.palette[cell];
    }
    biomes.addLayer(std::move(layer));
}

}  // namespace anvil
