// Chunk::merge: folds a second decoded copy of the same chunk (a Bedrock chunk whose
// records come from several files) into this one.
//
// Both copies index palettes of their own, so the merge builds one palette holding each
// entry once, `other`'s entries first, and rewrites the cells of every section it keeps
// to the merged indices. Entries that occur twice in one palette fold into one, so the
// cells of both origins that named the same block point at the same entry.
//
// Copies whose palette kinds differ cannot share a palette: numeric values and names have
// no mapping between them. `other` is the later copy and wins (its sections, palette and
// kind); only a copy without any palette (kind Unset) never replaces one that has one.

#include "chunk/Chunk.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Remap = std::vector<std::uint16_t>;

template <typename Entry> class PaletteMerger {
public:
    // The merged index of every entry of `palette`, adding the entries not seen before.
    Remap add(const std::vector<Entry>& palette) {
        Remap remap(palette.size(), Chunk::noPaletteEntry);
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const auto found = where.find(palette[i]);
            if (found != where.end()) {
                remap[i] = found->second;
            } else if (merged.size() < Chunk::maxPaletteSize) {
                remap[i] = static_cast<std::uint16_t>(merged.size());
                where.emplace(palette[i], remap[i]);
                merged.push_back(palette[i]);
            }
        }
        return remap;
    }

    std::vector<Entry> take() { return std::move(merged); }

private:
    std::vector<Entry> merged;
    std::unordered_map<Entry, std::uint16_t> where;
};

void remapCell(BlockCell& cell, const Remap& remap) {
    const std::uint16_t block = cell.block();
    cell.setBlock(block < remap.size() ? remap[block] : Chunk::noPaletteEntry);
}

// A packed section stays packed: its translation into the chunk palette is remapped,
// which gives every cell the index remapping it would give.
void remapCells(ChunkSection& section, const Remap& remap) {
    if (section.packed) {
        auto packed = std::make_shared<chunk::PackedCells>(*section.packed);
        for (std::uint32_t& word : packed->translation) {
            BlockCell cell{word};
            remapCell(cell, remap);
            word = cell.word;
        }
        section.packed = std::move(packed);
    }
    for (BlockCell& cell : section.cells) remapCell(cell, remap);
    remapCell(section.fill, remap);
}

// Sections of `other` replace those of `mine` with the same index; the rest of `mine`
// stays. Afterwards every kept cell indexes `palette`, the merged palette.
template <typename Entry>
void mergeSections(SectionMap& mine, std::vector<Entry>& palette, const SectionMap& theirs,
                   const std::vector<Entry>& theirPalette) {
    PaletteMerger<Entry> merger;
    const Remap theirRemap = merger.add(theirPalette);
    const Remap myRemap = merger.add(palette);
    for (auto& [y, section] : mine)
        if (!theirs.contains(y)) remapCells(section, myRemap);
    for (const auto& [y, section] : theirs) {
        ChunkSection copy = section;
        remapCells(copy, theirRemap);
        mine.put(y, std::move(copy));
    }
    palette = merger.take();
}

}  // namespace

void Chunk::merge(const Chunk& other) {
    heightMap_ = other.heightMap_;
    if (!other.biomes_.empty() || other.biomes_.damaged) biomes_ = other.biomes_;
    if (other.paletteKind_ != paletteKind_) {
        if (other.paletteKind_ == PaletteKind::Unset) return;
        sections_.clear();
        names_.clear();
        ids_.clear();
        paletteKind_ = other.paletteKind_;
        minY_ = other.minY_;
        maxY_ = other.maxY_;
    }
    // The heights covered grow with the sections taken from `other`.
    minY_ = std::min(minY_, other.minY_);
    maxY_ = std::max(maxY_, other.maxY_);
    switch (paletteKind_) {
    case PaletteKind::NumericIds: mergeSections(sections_, ids_, other.sections_, other.ids_); break;
    case PaletteKind::BlockNames:
        mergeSections(sections_, names_, other.sections_, other.names_);
        break;
    case PaletteKind::Unset:
        for (const auto& [y, section] : other.sections_) sections_.put(y, section);
        break;
    }
}
