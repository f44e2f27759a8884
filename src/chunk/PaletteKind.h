#pragma once
// Which of a chunk's two palettes its cells index: numeric block values of the old
// formats, or namespaced block names.

#include <cstdint>

enum class PaletteKind : std::int32_t {
    Unset = 0,
    NumericIds = 1,  // cells index Chunk::ids()
    BlockNames = 2,  // cells index Chunk::names()
};
