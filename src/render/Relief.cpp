/*
 * Turns height differences into lighter or darker pixels and applies them to a square tile in two
 * stages. shadeTileInside needs only the tile's own heights, while shadeTileSides handles the west
 * column and north row later, from the saved border and the neighbours' edges. Both add two
 * slopeTerm values and pass the sum to shade, which looks each channel up in a table. Shading
 * overwrites the colour it reads, so a pixel must go through it only once.
 */
#include "render/Relief.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr float lightTop = 0.30f;
constexpr float shadowTop = 0.40f;
constexpr float slopeScale = 3.0f;
// Beyond this slope the curve differs from its top by less than one level in 255.
constexpr int steepest = 24;

using ChannelMap = std::array<std::uint8_t, 256>;

// For s = 3, t is 0.30 * (1 - 1/e), about 0.19, so level 100 becomes 129; for s = -3, t is about
// 0.25 and 100 becomes 75. Because t stays below 1, a level never passes its target and fits the
// byte.
ChannelMap channelMapFor(int s) {
    const float t = (s > 0 ? lightTop : shadowTop) * (1.0f - std::exp(-static_cast<float>(std::abs(s)) / slopeScale));
    const float target = s > 0 ? 255.0f : 0.0f;
    ChannelMap map{};
    for (int level = 0; level < 256; ++level)
        map[static_cast<std::size_t>(level)] =
            static_cast<std::uint8_t>(std::lround(static_cast<float>(level) + (target - static_cast<float>(level)) * t));
    return map;
}

// The channel maps of every slope from -steepest to steepest, computed once.
const ChannelMap& channelMap(int s) {
    // The language makes this initialisation thread-safe, so several threads can share the tables
    // without a lock.
    static const std::array<ChannelMap, 2 * steepest + 1> maps = [] {
        std::array<ChannelMap, 2 * steepest + 1> all{};
        for (int slope = -steepest; slope <= steepest; ++slope)
            all[static_cast<std::size_t>(slope + steepest)] = channelMapFor(slope);
        return all;
    }();
    // Slope -30 is held at -24 and reads index 0; slope 24 reads index 48, the last.
    return maps[static_cast<std::size_t>(std::clamp(s, -steepest, steepest) + steepest)];
}

int slopeTerm(std::int16_t height, std::int16_t neighbour) { return neighbour == noHeight ? 0 : height - neighbour; }

void shadeAt(RGBA* pixel, std::int16_t height, std::int16_t west, std::int16_t north) {
    if (pixel == nullptr || height == noHeight) return;
    *pixel = shade(*pixel, slopeTerm(height, west) + slopeTerm(height, north));
}

std::int16_t heightBeyond(const std::int16_t* side, int index) { return side != nullptr ? side[index] : noHeight; }

} // namespace

RGBA shade(RGBA pixel, int s) {
    if (s == 0) return pixel;
    const ChannelMap& map = channelMap(s);
    return {map[pixel.r], map[pixel.g], map[pixel.b], pixel.a};
}

TileBorder tileBorder(const std::int16_t* heights, int side) {
    TileBorder border;
    border.heights.resize(static_cast<std::size_t>(side) * 4);
    std::int16_t* west = border.along(TileBorder::West);
    std::int16_t* east = border.along(TileBorder::East);
    std::copy_n(heights, side, border.along(TileBorder::North));
    // The last row starts at (side - 1) * side. Corner heights are stored twice, once in a row and
    // once in a column.
    std::copy_n(heights + (side - 1) * side, side, border.along(TileBorder::South));
    for (int z = 0; z < side; ++z) {
        west[z] = heights[z * side];
        east[z] = heights[z * side + side - 1];
    }
    return border;
}

void shadeTileInside(RGBA* pixels, const std::int16_t* heights, int side) {
    // Starting at 1 keeps at - 1 and at - side inside the tile. Slopes come from the heights,
    // which stay unchanged, so shading in place does not affect later pixels.
    for (int z = 1; z < side; ++z)
        for (int x = 1; x < side; ++x) {
            const int at = z * side + x;
            if (heights[at] == noHeight) continue;
            const int s = slopeTerm(heights[at], heights[at - 1]) + slopeTerm(heights[at], heights[at - side]);
            if (s != 0) pixels[at] = shade(pixels[at], s);
        }
}

void shadeTileSides(const TilePixel& pixelAt, const TileBorder& own, const TilesBeyond& beyond, bool westKnown,
                    bool northKnown) {
    const int side = own.side();
    const std::int16_t* west = own.along(TileBorder::West);
    const std::int16_t* north = own.along(TileBorder::North);
    // The corner has both neighbours outside the tile, so the two loops below start at 1 and leave
    // it to this case.
    if (westKnown && northKnown)
        shadeAt(pixelAt(0, 0), north[0], heightBeyond(beyond.westEast, 0), heightBeyond(beyond.northSouth, 0));
    if (westKnown)
        for (int z = 1; z < side; ++z) shadeAt(pixelAt(0, z), west[z], heightBeyond(beyond.westEast, z), west[z - 1]);
    if (northKnown)
        for (int x = 1; x < side; ++x) shadeAt(pixelAt(x, 0), north[x], north[x - 1], heightBeyond(beyond.northSouth, x));
}
