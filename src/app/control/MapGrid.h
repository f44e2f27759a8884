#pragma once
// What the Map view's region grid draws for a viewport (MapViewport.h): the region borders
// (every 512 blocks) as screen lines, and a label per region naming it by its file's
// coordinates (r.X.Z). Far out, only every 2nd, 4th, ... border is drawn, so that lines
// stay at least minLineGap pixels apart, and every region of a coarser step is labelled,
// minLabelGap pixels apart. A label sits inside its region's north-west corner, or at the
// view's edge when that corner is off screen, so that every region in view is named.

#include "app/control/MapViewport.h"

#include <cstdint>
#include <vector>

struct GridLabel {
    int64_t regionX = 0;
    int64_t regionZ = 0;
    double screenX = 0; // the label's top-left corner
    double screenY = 0;
};

struct RegionGrid {
    int64_t lineStep = 1;          // a line every lineStep regions
    std::vector<double> columns;   // screen x of the borders in view, west to east
    std::vector<double> rows;      // screen y, north to south
    std::vector<GridLabel> labels; // row by row
};

inline constexpr int64_t regionBlocks = 512;
inline constexpr double minLineGap = 24;
inline constexpr double minLabelGap = 120;
// How far a label sits inside its corner, in pixels.
inline constexpr double labelInset = 4;

RegionGrid regionGrid(const MapViewport& view);
