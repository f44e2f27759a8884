/*
 * Maps block names to palette indices. A lookup first indexes names appended since the last one,
 * then searches, and appends the name only when that fails and the palette has room. Short
 * palettes are scanned by key, longer ones go through the hash map.
 */
#include "chunk/NameIndex.h"

#include <cstring>

namespace chunk {

std::uint16_t NameIndex::indexOf(Chunk& chunk, std::string_view name) {
    const std::vector<std::string>& names = chunk.names();
    // Only the count is compared, so names already indexed must not be changed in place.
    if (indexed != names.size()) catchUp(names);
    if (const std::int32_t found = find(names, name); found >= 0) return static_cast<std::uint16_t>(found);
    if (names.size() >= Chunk::maxPaletteSize) return Chunk::noPaletteEntry;
    const std::size_t index = chunk.addName(std::string(name));
    catchUp(names);
    return static_cast<std::uint16_t>(index);
}

std::uint64_t NameIndex::keyOf(std::string_view name) {
    std::uint64_t tail = 0;
    if (name.size() >= sizeof tail) std::memcpy(&tail, name.data() + name.size() - sizeof tail, sizeof tail);
    else std::memcpy(&tail, name.data(), name.size());
    // Mixing in the length separates names with equal tails: "minecraft:oak_planks" (20) and
    // "minecraft:dark_oak_planks" (25) both end in "k_planks".
    return tail ^ std::uint64_t{name.size()} * 0x9E3779B97F4A7C15u;
}

std::int32_t NameIndex::find(const std::vector<std::string>& names, std::string_view name) const {
    if (!hashed.empty()) {
        const auto found = hashed.find(name);
        return found == hashed.end() ? -1 : found->second;
    }
    const std::uint64_t key = keyOf(name);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key && names[i] == name) return static_cast<std::int32_t>(i);
    return -1;
}

void NameIndex::catchUp(const std::vector<std::string>& names) {
    if (names.size() < indexed) { // not the chunk indexed so far: start again
        keys.clear();
        hashed.clear();
        indexed = 0;
    }
    if (names.size() <= searchedNames) {
        keys.reserve(searchedNames);
        for (; indexed < names.size(); ++indexed) keys.push_back(keyOf(names[indexed]));
        return;
    }
    // The 65th name starts the map, which must take in the first 64 too, since find() ignores the
    // keys once the map is filled.
    if (hashed.empty()) indexed = 0;
    for (; indexed < names.size(); ++indexed) hashed.emplace(names[indexed], static_cast<std::uint16_t>(indexed));
}

} // namespace chunk
