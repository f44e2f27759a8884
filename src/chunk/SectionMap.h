#pragma once
// The sections of a chunk by their vertical index. getBlock runs for every block the
// render passes look at, so next to the map (which gives the sections their stable
// addresses) a table of 256 pointers, one per possible index, finds a section without
// hashing. Only the map's own nodes are pointed at: node addresses survive rehashing and
// moves of the map, and a copy points at its own nodes again.

#include "chunk/ChunkSection.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>

class SectionMap {
public:
    using Map = std::unordered_map<std::int8_t, ChunkSection>;

    SectionMap() = default;
    SectionMap(const SectionMap& other) : map_(other.map_) { reindex(); }
    SectionMap(SectionMap&& other) noexcept : map_(std::move(other.map_)) {
        reindex();
        other.clear();
    }
    SectionMap& operator=(SectionMap other) noexcept {
        map_ = std::move(other.map_);
        reindex();
        other.clear();
        return *this;
    }

    const Map& map() const { return map_; }
    // The section at index y, or null.
    const ChunkSection* find(std::int8_t y) const { return table_[slot(y)]; }
    bool contains(std::int8_t y) const { return find(y) != nullptr; }

    // Sections may be changed in place; adding and removing goes through the calls below.
    Map::iterator begin() { return map_.begin(); }
    Map::iterator end() { return map_.end(); }

    // Keeps an already present section of the same y.
    void add(ChunkSection section) {
        const std::int8_t y = section.y;
        table_[slot(y)] = &map_.try_emplace(y, std::move(section)).first->second;
    }
    // Replaces an already present section of index y.
    void put(std::int8_t y, ChunkSection section) {
        table_[slot(y)] = &map_.insert_or_assign(y, std::move(section)).first->second;
    }
    void clear() {
        map_.clear();
        table_.fill(nullptr);
    }

private:
    static std::size_t slot(std::int8_t y) { return static_cast<std::size_t>(y + 128); }
    void reindex() {
        table_.fill(nullptr);
        for (auto& [y, section] : map_) table_[slot(y)] = &section;
    }

    Map map_;
    std::array<const ChunkSection*, 256> table_{};
};
