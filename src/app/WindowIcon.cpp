#include "app/WindowIcon.h"

#include <algorithm>
#include <cmath>

namespace {

// The tile is 16 x 16 blocks of 16 x 16 pixels, like one map region seen from above.
constexpr int blockSize = 16;
constexpr int blocksPerSide = windowIconSize / blockSize;

struct Colour {
    int r, g, b;
};

enum class Ground { Grass, Tree, Beach, ShallowWater, DeepWater };

// A small integer hash, so every block gets its own stable shade.
unsigned blockNoise(int x, int y) {
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Height of the land falls towards the lower right; the wobble bends the coastline.
double shoreDistance(int bx, int by) {
    return bx * 0.8 + by + 1.8 * std::sin(by * 0.7) + 1.4 * std::cos(bx * 0.9);
}

Ground groundAt(int bx, int by) {
    const double distance = shoreDistance(bx, by);
    if (distance > 22.0) return Ground::DeepWater;
    if (distance > 18.0) return Ground::ShallowWater;
    if (distance > 15.5) return Ground::Beach;
    if (blockNoise(bx, by) % 7 == 0 && distance < 13.0) return Ground::Tree;
    return Ground::Grass;
}

Colour baseColour(Ground ground) {
    switch (ground) {
    case Ground::Grass: return {108, 170, 68};
    case Ground::Tree: return {46, 104, 38};
    case Ground::Beach: return {222, 206, 150};
    case Ground::ShallowWater: return {64, 120, 220};
    case Ground::DeepWater: return {40, 80, 180};
    }
    return {0, 0, 0};
}

Colour blockColour(int bx, int by) {
    Colour colour = baseColour(groundAt(bx, by));
    const int shade = int(blockNoise(bx, by) % 21) - 10;
    return {colour.r + shade, colour.g + shade, colour.b + shade};
}

std::uint8_t clampByte(int value) { return std::uint8_t(std::clamp(value, 0, 255)); }

// The lit top-left edge and shaded bottom-right edge of each block give it some relief.
int edgeLight(int px, int py) {
    if (px == 0 || py == 0) return 14;
    if (px == blockSize - 1 || py == blockSize - 1) return -18;
    return 0;
}

} // namespace

std::vector<std::uint8_t> drawWindowIcon() {
    std::vector<std::uint8_t> pixels(std::size_t(windowIconSize) * windowIconSize * 3);
    for (int y = 0; y < windowIconSize; ++y) {
        for (int x = 0; x < windowIconSize; ++x) {
            const Colour colour = blockColour(x / blockSize, y / blockSize);
            const int light = edgeLight(x % blockSize, y % blockSize);
            std::uint8_t* pixel = &pixels[(std::size_t(y) * windowIconSize + x) * 3];
            pixel[0] = clampByte(colour.r + light);
            pixel[1] = clampByte(colour.g + light);
            pixel[2] = clampByte(colour.b + light);
        }
    }
    return pixels;
}

static_assert(blocksPerSide * blockSize == windowIconSize);
