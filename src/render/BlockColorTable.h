#pragma once
// The block colours of one render job, loaded from a block colour file (see
// BlockColorLine.h for the line format; '#' starts a comment). Every well-formed line
// appends one colour to `colorList` and points its numeric keys and names at it; a later
// line wins for the same key or name. Numeric keys are the 16-bit values of legacy chunk
// palettes: block id in the low 12 bits, data value in the high 4 bits.
//
// Loaded once, then only read, so lookups need no lock.

#include "render/RGBA.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class BlockColorTable {
public:
    // Appends the file's entries. Returns true when the whole file was read; false when it
    // could not be opened or a malformed line stopped the load (the lines before it stay,
    // and the line is logged as an error and described in `error`).
    bool load(const std::string& path);

    // The colour at `index`, transparent black past the end of the list.
    RGBA colorAt(std::uint32_t index) const;
    // The index for exactly this name, or the size of the list when it is absent.
    std::uint32_t indexOfName(std::string_view name) const;
    // The index for this key; an absent key of 256 or more falls back to its low byte
    // (the block id without its data value). The size of the list when nothing matches.
    std::uint32_t indexOfKey(std::uint16_t key) const;

    // Palette colouring: one colour per palette entry, in palette order.
    std::vector<RGBA> paletteColors(const std::vector<std::string>& names) const;
    std::vector<RGBA> paletteColors(const std::vector<std::uint16_t>& keys) const;

    const std::vector<RGBA>& colors() const { return colorList; }
    std::string error;

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };

    std::unordered_map<std::uint16_t, std::uint32_t> idIndex;
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> nameIndex;
    std::vector<RGBA> colorList;
};
