#pragma once
// The biomes of a decoded chunk, kept only when a render asks for them (biome colours).
//
// The chunk's height is covered by layers, lowest first. A layer covers `rows` rows of
// cells from its `bottom` height up; a cell is `cellSize` blocks wide and deep (1 or 4) and
// `cellHeight` blocks tall. Its cells are numbered row by row, in a row z-major
// ((z / cellSize) * (16 / cellSize) + x / cellSize); a layer of one cell is uniform. Each
// cell holds a biome: the numeric id of the chunk's id kind, or an index into `names`.
//
//   one layer, one row of any height   the 2D biomes of Java before 1.15 and Bedrock Data2D
//   one layer of 4 x 4 x 4 cells       Java 1.15-1.17, from the dimension's lowest height
//   one layer per 16-block section     Java 1.18+ (4 x 4 x 4 cells), Bedrock Data3D (blocks)
//
// A Bedrock layer keeps its storage packed instead (`packedBits` > 0): `words` hold one
// index into `cells` (then its palette) per block, numbered x * 256 + z * 16 + y, packed
// 32 / packedBits to a word from the low bits up; only the blocks a map looks at are
// unpacked.
//
// A height below the lowest layer reads the lowest row, one above a layer's rows (or in a
// gap between layers) the highest row of the layer below.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The failure text counted for a chunk whose biome data could not be read.
inline constexpr const char* unreadableBiomesText = "Unreadable biome data";

enum class BiomeIds : std::uint8_t {
    None,     // no biomes read
    Java,     // numeric ids of Java worlds before 1.18
    Bedrock,  // Bedrock's numeric ids
    Names,    // indices into ChunkBiomes::names
};

struct BiomeLayer {
    std::int32_t bottom = 0;
    std::int32_t cellHeight = 1;
    std::int32_t rows = 1;
    std::uint8_t cellSize = 1;
    std::uint8_t packedBits = 0;
    std::vector<std::uint16_t> cells;
    // Shared by the layers of sub-chunks stored as "the same as the one below".
    std::shared_ptr<const std::vector<std::uint32_t>> words;

    // Cells in one row.
    std::size_t rowCells() const { return static_cast<std::size_t>((16 / cellSize) * (16 / cellSize)); }
    // The biome of local (x, z) and row `row` of a packed layer.
    std::uint16_t packedAt(int x, std::int64_t row, int z) const;
};

class ChunkBiomes {
public:
    static constexpr std::uint16_t unknown = 0xFFFF;

    BiomeIds kind = BiomeIds::None;
    std::vector<std::string> names;
    std::vector<BiomeLayer> layers;  // by rising bottom
    // The chunk's biome data could not be read; it then has no layers.
    bool damaged = false;

    bool empty() const { return layers.empty(); }
    // The biome of the block at local (x, z) (0-15) and height y; `unknown` without layers.
    std::uint16_t at(int x, std::int32_t y, int z) const;
    // Adds a layer in its place by bottom; one of the same bottom is replaced. A uniform
    // layer of the same biome as a uniform layer right below it is left out: heights in
    // it read the same without it.
    void addLayer(BiomeLayer layer);
    // Forgets every layer and name and marks the chunk's biome data as unreadable.
    void markDamaged();
};
