#pragma once
// What `--markers` and `--grid N` draw over the "image" and "map" pictures, one pixel per
// block, row by row as the picture is written:
//   grid     along every block line x or z that is a multiple of gridSpacing, the map's
//            pixels are darkened to half their brightness; the empty space around the
//            map stays transparent
//   markers  centred on their block, over the map and the empty space alike, clipped
//            at the picture's edge:
//              spawn   a white cross with a black edge, 9 x 9 pixels
//              player  a red square with a black edge, 7 x 7 pixels
// A picture drawn without an overlay is the same byte for byte as before.

#include "render/png/ImageRow.h"

#include <cstdint>
#include <vector>

struct MapMark {
    enum class Kind { Spawn, Player };
    Kind kind = Kind::Player;
    std::int64_t x = 0; // block coordinates
    std::int64_t z = 0;
};

struct MapOverlay {
    std::vector<MapMark> marks;
    std::int64_t gridSpacing = 0; // 0: no grid

    bool empty() const { return marks.empty() && gridSpacing <= 0; }
    // Draws over one pixel row showing block row `blockZ`, whose first pixel shows block
    // column `blockX`.
    void drawRow(ImageRow& row, std::int64_t blockZ, std::int64_t blockX) const;
};
