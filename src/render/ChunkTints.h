#pragma once
// Biome colours for one chunk: the palette colours of each column, in which every block
// the game tints by biome (BiomeColorTable) takes the tint of the biome at the block the
// column shows from above, its top block (at most the slice height). Columns of an unknown
// biome, and every column of a chunk without biomes, keep the palette colours as given.
// One palette is made per biome met, and only when the chunk has tinted blocks.

#include "chunk/Chunk.h"
#include "render/BiomeColorTable.h"
#include "render/RGBA.h"
#include "render/RenderPass.h"

#include <array>
#include <climits>
#include <list>
#include <vector>

class ChunkTints {
public:
    // `colors` are the chunk's palette colours from the block colour file; they must outlive
    // this object. `slice` caps the height of the block looked at.
    ChunkTints(const BiomeColorTable& table, const Chunk& chunk, const std::vector<RGBA>& colors, int slice = INT_MAX);

    const std::vector<RGBA>& columnColors(int x, int z) const { return *palettes[static_cast<std::size_t>(z * 16 + x)]; }
    // The colours every column shares, when they share one palette (tinted or not).
    const std::vector<RGBA>& commonColors() const { return *palettes.front(); }
    // Every column's colours; null when they all share commonColors().
    const ColumnColors* columns() const { return varied ? &palettes : nullptr; }

private:
    struct TintedEntry {
        std::size_t index;
        TintedBlock block;
    };
    std::vector<TintedEntry> tintedEntries(const BiomeColorTable& table, const Chunk& chunk) const;
    const std::vector<RGBA>& colorsOf(const BiomeTint* tint);

    const std::vector<RGBA>& colors;
    std::vector<TintedEntry> entries;
    std::list<std::pair<const BiomeTint*, std::vector<RGBA>>> tintedPalettes;
    ColumnColors palettes;
    bool varied = false;
};
