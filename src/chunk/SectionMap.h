#pragma once
// The sections of a chunk by their vertical index. getBlock runs for every block the
// render passes look at, so a table of 256 pointers, one per possible index, finds a
// section without searching. The sections themselves lie in one vector, in the order they
// were added: a chunk has a few dozen, and one allocation holds them all. The table is
// rebuilt whenever the vector moves them (it grows, or the map is copied).

#include "chunk/ChunkSection.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

class SectionMap {
public:
    using Entry = std::pair<std::int8_t, ChunkSection>;

    SectionMap() = default;
    SectionMap(const SectionMap& other) : entries(other.entries) { reindex(); }
    SectionMap(SectionMap&& other) noexcept : entries(std::move(other.entries)) {
        reindex();
        other.clear();
    }
    SectionMap& operator=(SectionMap other) noexcept {
        entries = std::move(other.entries);
        reindex();
        other.clear();
        return *this;
    }

    // The section at index y, or null.
    const ChunkSection* find(std::int8_t y) const { return table[slot(y)]; }
    bool contains(std::int8_t y) const { return find(y) != nullptr; }
    std::size_t count(std::int8_t y) const { return contains(y) ? 1 : 0; }
    // The section at index y; throws std::out_of_range when there is none.
    const ChunkSection& at(std::int8_t y) const {
        if (const ChunkSection* section = find(y)) return *section;
        throw std::out_of_range("no section at this index");
    }
    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }

    // Sections may be changed in place; adding and removing goes through the calls below.
    std::vector<Entry>::iterator begin() { return entries.begin(); }
    std::vector<Entry>::iterator end() { return entries.end(); }
    std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries.end(); }

    // Keeps an already present section of the same y.
    void add(ChunkSection section) {
        if (!contains(section.y)) append(std::move(section));
    }
    // Replaces an already present section of index y.
    void put(std::int8_t y, ChunkSection section) {
        for (auto& [index, kept] : entries)
            if (index == y) {
                kept = std::move(section);
                return;
            }
        append(std::move(section), y);
    }
    void clear() {
        entries.clear();
        table.fill(nullptr);
    }

private:
    // Room for the sections of a chunk of the current height (24) and of older ones.
    static constexpr std::size_t firstCapacity = 32;

    static std::size_t slot(std::int8_t y) { return static_cast<std::size_t>(y + 128); }
    void append(ChunkSection section) {
        const std::int8_t y = section.y;
        append(std::move(section), y);
    }
    void append(ChunkSection section, std::int8_t y) {
        if (entries.capacity() == 0) entries.reserve(firstCapacity);
        const Entry* before = entries.data();
        entries.emplace_back(y, std::move(section));
        if (entries.data() != before) reindex();
        else table[slot(y)] = &entries.back().second;
    }
    void reindex() {
        table.fill(nullptr);
        for (const auto& [y, section] : entries) table[slot(y)] = &section;
    }

    std::vector<Entry> entries;
    std::array<const ChunkSection*, 256> table{};
};
