#include "render/RenderPasses.h"

#include "render/ColorMath.h"
#include "render/Relief.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr RGBA heightShade{0, 0, 0, 127};
constexpr RGBA lineShade{0, 0, 0, 128};
constexpr RGBA darkness{0, 0, 0, 255};
constexpr int lineWeight = 160;
constexpr int plainWeight = 128;
constexpr float rampStep = 51.2f;
constexpr std::array<RGBA, 6> heightRamp = {{
    {127, 0, 255, 255}, // violet
    {0, 0, 255, 255},   // blue
    {0, 255, 255, 255}, // cyan
    {0, 255, 0, 255},   // green
    {255, 255, 0, 255}, // yellow
    {255, 0, 0, 255},   // red
}};

// Truncation toward zero; far-out cursor heights (from a damaged height map) are held
// inside the int range.
std::int32_t blockCoordinate(float value) {
    return static_cast<std::int32_t>(std::clamp(value, -1073741824.0f, 1073741824.0f));
}

// The pass colour of a cell's palette entry; cells naming no entry are transparent.
RGBA colorOfCell(const RenderPassData& data, const BlockCell& cell) {
    std::uint16_t index = cell.block();
    return index < data.passColors.size() ? data.passColors[index] : RGBA{};
}

RGBA colorOfBlock(const RenderPassData& data, float y) {
    return colorOfCell(data, data.chunk.getBlock(blockCoordinate(data.position.x), blockCoordinate(y),
                                                 blockCoordinate(data.position.z)));
}

void stepDown(RenderPassData& data) { data.position.y -= 1.0f; }

// `current` composited `times` times in a row under `accumulated`.
RGBA compositeRun(RenderPassData& data, RGBA accumulated, RGBA current, int times) {
    if (data.overCache) return data.overCache->overRepeated(accumulated, current, times);
    for (int step = 0; step < times; ++step) accumulated = over(accumulated, current, plainWeight);
    return accumulated;
}

// Reads the cells of one column as getBlock does, looking each section up once rather
// than at every block: "blend" walks down through every translucent block.
class ColumnCells {
public:
    explicit ColumnCells(const RenderPassData& data)
        : data(data), x(blockCoordinate(data.position.x)), z(blockCoordinate(data.position.z)) {}

    BlockCell at(float height) {
        std::int32_t y = blockCoordinate(height);
        if (!looked || (y >> 4) != sectionIndex) {
            section = data.chunk.sectionAt(y);
            sectionIndex = y >> 4;
            looked = true;
        }
        return section ? section->cell(section->cellIndex(x & 15, y & 15, z & 15)) : BlockCell{};
    }

    // How many blocks right below `height`, down to `bottom`, are `block` too, as at()
    // reads them; a section at a time when the height is whole, as the cursor's is.
    int sameBelow(float height, std::uint16_t block, std::int32_t bottom) {
        if (height != std::trunc(height)) return sameBelowOneByOne(height, block, static_cast<float>(bottom));
        int count = 0;
        for (std::int32_t y = blockCoordinate(height) - 1; y >= bottom;) {
            const int inSection = std::min((y & 15) + 1, y - bottom + 1);
            const ChunkSection* here = data.chunk.sectionAt(y);
            const int found = here ? here->sameBlockDown(x & 15, y & 15, z & 15, block, inSection)
                                   : (block == BlockCell{}.block() ? inSection : 0);
            count += found;
            if (found < inSection) break;
            y -= found;
        }
        return count;
    }

private:
    int sameBelowOneByOne(float height, std::uint16_t block, float lowest) {
        int count = 0;
        for (float below = height - 1.0f; !(below < lowest) && at(below).block() == block; below -= 1.0f) ++count;
        return count;
    }

    const RenderPassData& data;
    const std::int32_t x;
    const std::int32_t z;
    const ChunkSection* section = nullptr;
    std::int32_t sectionIndex = 0;
    bool looked = false;
};

// "default" for the column (x, z), which the cursor stands on.
[[gnu::always_inline]] inline void surfaceOf(RenderPassData& data, std::int32_t x, std::int32_t z) {
    std::int64_t height = data.chunk.getHeight(x, z);
    data.position.y = static_cast<float>(height - 1);
    data.drawnY = data.position.y;
    if (data.position.y < 0.0f) return;
    data.color = colorOfCell(data, data.chunk.getBlock(x, blockCoordinate(data.position.y), z));
}

void surface(RenderPassData& data) {
    surfaceOf(data, blockCoordinate(data.position.x), blockCoordinate(data.position.z));
}

void cutAt(RenderPassData& data, int slice) {
    data.drawnY = std::min(data.position.y, static_cast<float>(slice));
    data.color = colorOfBlock(data, data.drawnY);
}

// Walks down to the first fully opaque block under a not fully opaque one that itself
// lies under a fully opaque one: the floor of the first cave. Without such a floor the
// walk ends below the chunk on the last block read.
void caveFloor(RenderPassData& data) {
    auto minY = static_cast<float>(data.chunk.minY());
    // Every height above the top section reads the same empty cell, so a walk started
    // higher than two blocks above it ends exactly as one started there; this bounds the
    // walk when a damaged height map puts the surface far above the chunk.
    if (data.chunk.maxY() >= data.chunk.minY()) {
        auto highestStart = static_cast<float>(static_cast<std::int64_t>(data.chunk.maxY()) + 2);
        data.position.y = std::min(data.position.y, highestStart);
    }
    int previousAlpha = 0, maxAbove = 0, currentAlpha = 0;
    bool searching = true;
    RGBA found{};
    while (!(currentAlpha == 255 && !searching) && !(data.position.y < minY)) {
        maxAbove = std::max(maxAbove, previousAlpha);
        stepDown(data);
        found = colorOfBlock(data, data.position.y);
        currentAlpha = found.a;
        if (maxAbove == 255 && currentAlpha < 255) searching = false;
        previousAlpha = currentAlpha;
    }
    data.drawnY = data.position.y;
    data.color = found;
}

void makeOpaque(RenderPassData& data) {
    if (data.color.r > 0 || data.color.g > 0 || data.color.b > 0) data.color.a = 255;
}

// Composites the column from the cursor down until a fully opaque block, for a pixel not
// fully opaque yet. The block at the cursor is composited again although its colour is
// already in the pixel. A run of one translucent block (blocks of one palette entry have
// one colour) is composited at once.
void blendDown(RenderPassData& data) {
    auto minY = static_cast<float>(data.chunk.minY());
    auto maxY = static_cast<float>(data.chunk.maxY());
    RGBA accumulated = data.color;
    ColumnCells column(data);
    while (!(data.position.y < minY || data.position.y > maxY)) {
        const BlockCell cell = column.at(data.position.y);
        const RGBA current = colorOfCell(data, cell);
        if (current.a == 255) {
            accumulated = data.overCache ? data.overCache->over(accumulated, current)
                                         : over(accumulated, current, plainWeight);
            accumulated.a = 255;
            stepDown(data);
            break;
        }
        const int run = 1 + column.sameBelow(data.position.y, cell.block(), data.chunk.minY());
        accumulated = compositeRun(data, accumulated, current, run);
        data.position.y -= static_cast<float>(run);
    }
    data.color = data.position.y < minY ? RGBA{} : accumulated;
}

// Most pixels are opaque already: "blend" settles them without walking, in a check small
// enough to be inlined where the passes are chained.
bool settledOpaque(RenderPassData& data) {
    if (data.color.a < 255) return false;
    if (data.position.y < static_cast<float>(data.chunk.minY())) data.color = RGBA{};
    return true;
}

void blend(RenderPassData& data) {
    if (!settledOpaque(data)) blendDown(data);
}

int cursorHeight(const RenderPassData& data) {
    return remapHeight(data.position.y, data.chunk.minY(), data.chunk.maxY());
}

void grayHeight(RenderPassData& data) {
    std::uint8_t level = channelOf(static_cast<float>(cursorHeight(data)));
    data.color = {level, level, level, 255};
}

// The ramp's colour for a height of 0 to 255: the two ramp colours around it, mixed.
RGBA rampColor(int height) {
    auto value = static_cast<float>(height);
    int step = static_cast<int>(value / rampStep);
    float t = (value - step * rampStep) / rampStep;
    return lerp(heightRamp[step], heightRamp[step + 1], t);
}

// The ramp colours of the 256 heights are computed once, by the same arithmetic.
void colorHeight(RenderPassData& data) {
    static const std::array<RGBA, 256> ramp = [] {
        std::array<RGBA, 256> colors{};
        for (int height = 0; height < 256; ++height) colors[static_cast<std::size_t>(height)] = rampColor(height);
        return colors;
    }();
    data.color = ramp[static_cast<std::size_t>(std::clamp(cursorHeight(data), 0, 255))];
}

void heightGradient(RenderPassData& data) { data.color = over(heightShade, data.color, cursorHeight(data)); }

void heightLine(RenderPassData& data, int spacing) {
    if (spacing > 0 && blockCoordinate(data.position.y) % spacing == 0)
        data.color = over(lineShade, data.color, lineWeight);
}

void night(RenderPassData& data) {
    glm::vec3 above = data.position - data.direction;
    int light = data.chunk.getBlock(blockCoordinate(above.x), blockCoordinate(above.y), blockCoordinate(above.z))
                    .blockLight();
    float t = 1.0f - static_cast<float>(std::pow(0.9, 15 - light));
    data.color = lerp(data.color, darkness, t);
}

// The passes in order, each only while the cursor is at or above 0, as composePipeline
// chains them, with the calls made directly.
template <PassFunction... passes> void chained(RenderPassData& data) {
    (void)((data.position.y < 0.0f ? false : (passes(data), true)) && ...);
}

// "default", "blend", then the passes `after` for the column (x, z): the plain picture's
// chain and the height maps'. blend's check for an opaque pixel is inlined here.
template <PassFunction... after>
[[gnu::always_inline]] inline void surfaceBlendThenOf(RenderPassData& data, std::int32_t x, std::int32_t z) {
    if (data.position.y < 0.0f) return;
    surfaceOf(data, x, z);
    if (data.position.y < 0.0f) return;
    if (!settledOpaque(data)) blendDown(data);
    chained<after...>(data);
}

template <PassFunction... after> void surfaceBlendThen(RenderPassData& data) {
    surfaceBlendThenOf<after...>(data, blockCoordinate(data.position.x), blockCoordinate(data.position.z));
}

// "default", then "opaque", for the column (x, z).
[[gnu::always_inline]] inline void surfaceOpaqueOf(RenderPassData& data, std::int32_t x, std::int32_t z) {
    if (data.position.y < 0.0f) return;
    surfaceOf(data, x, z);
    if (data.position.y < 0.0f) return;
    makeOpaque(data);
}

void surfaceOpaque(RenderPassData& data) {
    surfaceOpaqueOf(data, blockCoordinate(data.position.x), blockCoordinate(data.position.z));
}

// A chain run over the 256 columns of a chunk in one loop, with the column's coordinates
// at hand as whole numbers: as renderColumns runs it, without a call per column.
template <void (*chainOf)(RenderPassData&, std::int32_t, std::int32_t)>
void everyColumn(const Chunk& chunk, const std::vector<RGBA>& passColors, OverCache* overCache, RGBA* pixels,
                 std::int16_t* heights, const ColumnColors* columnColors) {
    const auto top = static_cast<float>(chunk.maxY());
    if (columnColors) {
        for (std::int32_t z = 0; z < 16; ++z)
            for (std::int32_t x = 0; x < 16; ++x) {
                RenderPassData data{*(*columnColors)[static_cast<std::size_t>(x + z * 16)], chunk, lookingDown,
                                    glm::vec3(static_cast<float>(x), top, static_cast<float>(z)), RGBA{}, overCache};
                chainOf(data, x, z);
                pixels[x + z * 16] = data.color;
                if (heights) heights[x + z * 16] = reliefHeight(data.drawnY);
            }
        return;
    }
    RenderPassData data{passColors, chunk, lookingDown, glm::vec3(0.0f), RGBA{}, overCache};
    for (std::int32_t z = 0; z < 16; ++z)
        for (std::int32_t x = 0; x < 16; ++x) {
            data.position = glm::vec3(static_cast<float>(x), top, static_cast<float>(z));
            data.color = RGBA{};
            chainOf(data, x, z);
            pixels[x + z * 16] = data.color;
            if (heights) heights[x + z * 16] = reliefHeight(data.drawnY);
        }
}

// The chains common enough to run as one function each: they run for every column of
// every chunk.
struct FusedChain {
    std::array<PassFunction, 3> passes; // the first `count`
    std::size_t count;
    PassFunction fused;
    ChunkPassFunction everyColumn;
};
constexpr FusedChain fusedChains[] = {
    {{surface, blend}, 2, surfaceBlendThen<>, everyColumn<surfaceBlendThenOf<>>},
    {{surface, blend, colorHeight}, 3, surfaceBlendThen<colorHeight>, everyColumn<surfaceBlendThenOf<colorHeight>>},
    {{surface, blend, grayHeight}, 3, surfaceBlendThen<grayHeight>, everyColumn<surfaceBlendThenOf<grayHeight>>},
    {{surface, makeOpaque}, 2, surfaceOpaque, everyColumn<surfaceOpaqueOf>},
};

} // namespace

PassFunction fusedPasses(const std::vector<PassFunction>& passes) {
    for (const FusedChain& chain : fusedChains)
        if (passes.size() == chain.count && std::equal(passes.begin(), passes.end(), chain.passes.begin()))
            return chain.fused;
    return nullptr;
}

ChunkPassFunction chunkPasses(PassFunction fused) {
    for (const FusedChain& chain : fusedChains)
        if (fused == chain.fused) return chain.everyColumn;
    return nullptr;
}

PassRegistry makePassRegistry(int heightline, int slice) {
    return {
        {"default", surface},
        {"opaque", makeOpaque},
        {"heightmap", heightGradient},
        {"gray", grayHeight},
        {"color", colorHeight},
        {"heightline", [heightline](RenderPassData& data) { heightLine(data, heightline); }},
        {"night", night},
        {"slice", [slice](RenderPassData& data) { cutAt(data, slice); }},
        {"cave", caveFloor},
        {"blend", blend},
    };
}
