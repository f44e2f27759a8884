/*
 * Gives each of the 256 columns a pointer to a palette: the one passed in, or a copy recoloured
 * for the biome at the column's top block. The constructor does all the work, first collecting the
 * tinted palette entries and then walking the columns, and the accessors only read the pointers. A
 * recoloured copy is made once per biome tint and owned by tintedPalettes.
 */
#include "render/ChunkTints.h"

#include <algorithm>

ChunkTints::ChunkTints(const BiomeColorTable& table, const Chunk& chunk, const std::vector<RGBA>& colors, int slice)
    : colors(colors) {
    // Set before the early returns, so that every column has a valid palette even when nothing is
    // tinted.
    palettes.fill(&colors);
    const ChunkBiomes& biomes = chunk.biomes();
    if (biomes.empty()) return;
    entries = tintedEntries(table, chunk);
    if (entries.empty()) return;
    // Chunks hold a few biomes: the cells met so far, with their colours.
    std::vector<std::pair<std::uint16_t, const std::vector<RGBA>*>> met;
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x) {
            // The top block lies one below the column height: height 71 gives 70, or 50 with a
            // slice of 50. The 64-bit step keeps the subtraction from overflowing.
            const auto top = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{chunk.getHeight(x, z)} - 1, slice));
            const std::uint16_t cell = biomes.at(x, top, z);
            auto known = std::find_if(met.begin(), met.end(), [cell](const auto& pair) { return pair.first == cell; });
            if (known == met.end()) known = met.insert(met.end(), {cell, &colorsOf(table.biomeOf(biomes, cell))});
            palettes[static_cast<std::size_t>(z * 16 + x)] = known->second;
        }
    varied = met.size() > 1;
}

std::vector<ChunkTints::TintedEntry> ChunkTints::tintedEntries(const BiomeColorTable& table, const Chunk& chunk) const {
    std::vector<TintedEntry> found;
    const auto note = [&](std::size_t index, TintedBlock block) {
        // Entries without a colour are dropped here, so colorsOf can index the palette unchecked.
        if (block.tint != TintClass::None && index < colors.size()) found.push_back({index, block});
    };
    if (chunk.paletteKind() == PaletteKind::BlockNames)
        for (std::size_t i = 0; i < chunk.names().size(); ++i) note(i, table.blockOfName(chunk.names()[i]));
    else if (chunk.paletteKind() == PaletteKind::NumericIds)
        for (std::size_t i = 0; i < chunk.ids().size(); ++i) note(i, table.blockOfKey(chunk.ids()[i]));
    return found;
}

const std::vector<RGBA>& ChunkTints::colorsOf(const BiomeTint* tint) {
    if (tint == nullptr) return colors;
    for (const auto& [known, palette] : tintedPalettes)
        if (known == tint) return palette;
    std::vector<RGBA> palette = colors;
    for (const TintedEntry& entry : entries) {
        // TintClass::None has no slot in the tint array, hence the minus one; tintedEntries has
        // already left such entries out.
        const RGBA classTint = (*tint)[static_cast<std::size_t>(entry.block.tint) - 1];
        palette[entry.index] = tinted(entry.block.untinted, classTint, colors[entry.index]);
    }
    // The columns keep pointers to these palettes. A list never moves its elements as it grows,
    // which a vector would.
    return tintedPalettes.emplace_back(tint, std::move(palette)).second;
}
