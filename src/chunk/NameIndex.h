#pragma once
// Finds a block name in a chunk's palette of names, adding it when it is new. Every
// section names its blocks again, so a chunk's decoders look up each name many times.
// A chunk names a few dozen blocks: they are searched through a key per name (its length
// and last eight bytes, as all start "minecraft:"), and only names whose key matches are
// compared. Past `searchedNames` names, a hash map takes over.
//
// An index serves one chunk. Names the chunk got elsewhere since the last lookup are
// indexed before the next.

#include "chunk/Chunk.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace chunk {

class NameIndex {
public:
    // The name's index in the chunk's palette, which gets it appended when new;
    // Chunk::noPaletteEntry when the palette is full.
    std::uint16_t indexOf(Chunk& chunk, std::string_view name);

private:
    static constexpr std::size_t searchedNames = 64;
    struct NameHash : std::hash<std::string_view> {
        using is_transparent = void;
    };

    static std::uint64_t keyOf(std::string_view name);
    // The name's index, or -1 when the chunk does not have it.
    std::int32_t find(const std::vector<std::string>& names, std::string_view name) const;
    // Indexes the chunk's names not yet indexed.
    void catchUp(const std::vector<std::string>& names);

    std::vector<std::uint64_t> keys; // per name while there are few
    std::unordered_map<std::string, std::uint16_t, NameHash, std::equal_to<>> hashed; // once there are many
    std::size_t indexed = 0; // the chunk's first `indexed` names are indexed
};

} // namespace chunk
