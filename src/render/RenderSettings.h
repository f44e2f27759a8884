#pragma once
// What every stage of one render job shares: output layout and path, block colours and
// the image-progress signal. Built once from the options; afterwards only `output` is set
// (by the worker's run, before any rendering), so readers need no lock.

#include "common/Signal.h"
#include "render/BiomeColorTable.h"
#include "render/BlockArea.h"
#include "render/BlockColorTable.h"
#include "render/ImageType.h"
#include "render/MapMarkers.h"
#include "render/MapOverlay.h"
#include "render/png/ImageWriter.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct RenderSettings {
    std::int32_t imageType = Whole;
    // A folder for PerChunk and PerRegion, the PNG file for the whole-image types.
    std::string output;
    BlockColorTable colors;
    // Threads that encode a whole image together (the job's "threads").
    int threads = 1;
    // Biome colours ("biomeColors"): decoders read biomes, tinted blocks take their biome's
    // tint from `biomes`, looked up at each column's top block, at most at `biomeSlice`.
    bool biomeColors = false;
    BiomeColorTable biomes;
    int biomeSlice = INT_MAX;
    // Whether a pass reads the light of blocks ("night"); decoders may leave light out otherwise.
    bool readsLight = true;
    // PNG files as small as zlib can make them ("smallest"), for several times the writing time.
    bool smallestFiles = false;
    // Shaded relief ("relief", Relief.h), for the layouts drawn block by block.
    bool relief = false;
    // Only the chunks touching the area are read, and pictures are cut to it ("area").
    std::optional<BlockArea> area;
    // Each pixel of a whole picture averages scale x scale of its pixels ("scale": 1, 2, 4,
    // ... 64; see PixelAverage.h).
    int scale = 1;
    // Laid under every picture ("background", see PictureBackground.h); none keeps the
    // transparency.
    std::optional<RGBA> background;
    // Web: everything besides the world's files that decides the pixels (web/SettingsKey.h),
    // and the world and dimension named on the page.
    std::string webSettingsKey;
    std::string worldName;
    std::string dimensionName;
    // Web: the spawn and players the page marks.
    MapMarkers mapMarkers;
    // Emitted with the number of chunks finished as images are written.
    Signal<int> progress;
    // Spawn, players and grid drawn over "image" and "map" pictures; none when null.
    std::shared_ptr<const MapOverlay> overlay;
};

// A writer of the pictures these settings ask for, `width` x `height` pixels.
inline ImageWriter imageWriterFor(const RenderSettings& settings, std::uint32_t width, std::uint32_t height,
                                  int threads = 1) {
    ImageWriter writer(width, height, threads);
    writer.smallest = settings.smallestFiles;
    return writer;
}
