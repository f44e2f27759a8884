/*
 * Turns one decoded chunk into pixels, or for PerChunk without relief straight into a PNG.
 * renderChunk looks up the palette colours, lets ChunkTints replace them per column when biome
 * colours are on, and draws through the render pass with an OverCache that lives for one call.
 * With relief the heights are drawn beside the pixels, shade the inside of the tile, and leave a
 * border for the sides, which can only be finished once the neighbours are known. The layout in
 * settings.imageType decides which of these paths runs.
 */
#include "render/ChunkRender.h"

#include "common/Path.h"
#include "render/ChunkTints.h"
#include "render/PictureBackground.h"
#include "render/RegionRenderData.h"
#include "render/Relief.h"
#include "render/png/ImageWriter.h"

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <optional>

namespace {

// The one pixel of a TinyChunk result: it shows that the chunk exists, whatever its blocks are.
constexpr RGBA opaqueRed{255, 0, 0, 255};

// A missing folder is reported by the PNG write that follows, so the error is ignored here.
void createFolder(const std::string& path) {
    // create_directory makes one level only, so the parent must exist already. An existing folder
    // is no error, which lets every chunk of a region ask for the same one.
    std::error_code ignored;
    std::filesystem::create_directory(path, ignored);
}

// A chunk of neither palette kind gives an empty list, which renderChunk takes as nothing to draw.
std::vector<RGBA> paletteColorsOf(const RenderSettings& settings, const Chunk& chunk) {
    switch (chunk.paletteKind()) {
    case PaletteKind::NumericIds: return settings.colors.paletteColors(chunk.ids());
    case PaletteKind::BlockNames: return settings.colors.paletteColors(chunk.names());
    default: return {};
    }
}

// All 256 columns into pixels[x + z * 16], with their drawn heights when asked: with the
// chunk's palette, or each column with the palette of its biome tint.
void drawColumns(const RenderPass& pipeline, const Chunk& chunk, const std::vector<RGBA>& paletteColors,
                 const ChunkTints* tints, OverCache& overCache, RGBA* pixels, std::int16_t* heights = nullptr) {
    // When all columns share one palette, tints->columns() is null and commonColors() alone serves
    // the whole chunk, so the per-column lookup is paid for only where biomes differ.
    if (!tints) return renderColumns(pipeline, chunk, paletteColors, &overCache, pixels, heights);
    renderColumns(pipeline, chunk, tints->commonColors(), &overCache, pixels, heights, tints->columns());
}

// The chunk's pixels shaded inside, keeping the heights of its sides for the pixels along
// them (Relief.h).
void drawWithRelief(const RenderPass& pipeline, const Chunk& chunk, const std::vector<RGBA>& paletteColors,
                    const ChunkTints* tints, OverCache& overCache, ChunkRenderData& result) {
    std::array<std::int16_t, 256> heights{};
    result.pixels.resize(256);
    drawColumns(pipeline, chunk, paletteColors, tints, overCache, result.pixels.data(), heights.data());
    // An empty pixel has no surface, so its height becomes noHeight. This must happen before the
    // shading and the border read the array, and mergeChunkResult relies on the same mark to tell
    // which heights count.
    for (std::size_t i = 0; i < heights.size(); ++i)
        if (result.pixels[i].a == 0) heights[i] = noHeight;
    shadeTileInside(result.pixels.data(), heights.data(), chunkPixels);
    result.border = tileBorder(heights.data(), chunkPixels);
}

} // namespace

bool writeChunkImage(const RenderSettings& settings, std::int32_t chunkX, std::int32_t chunkZ,
                     const std::function<void(std::uint32_t row, RGBA* line)>& row) {
    std::string folder = joinPath(settings.output, chunkImageFolder(chunkX, chunkZ));
    createFolder(folder);
    // The callback gets a bare pointer to the row's 16 pixels, so it must not write past line[15].
    auto produceRow = [&](std::uint32_t y, ImageRow& pixels) { row(y, pixels.all()); };
    return imageWriterFor(settings, 16, 16).write(joinPath(folder, chunkImageName(chunkX, chunkZ)),
                                                  withBackground(produceRow, settings.background));
}

std::string chunkImageFolder(std::int32_t chunkX, std::int32_t chunkZ) {
    // The arithmetic shift rounds down and the mask in chunkImageName is never negative, so the
    // two agree below zero: chunk (-1, 17) goes to "r.-1.1" as "chunk.15.1.png".
    return fmt::format("r.{}.{}", chunkX >> 4, chunkZ >> 4);
}

std::string chunkImageName(std::int32_t chunkX, std::int32_t chunkZ) {
    return fmt::format("chunk.{}.{}.png", chunkX & 15, chunkZ & 15);
}

// Never returns null. The early returns for TinyRegion and for an empty palette come before x and
// z are set, so such a result has position 0, 0 and no pixels.
std::shared_ptr<ChunkRenderData> renderChunk(RenderSettings& settings, const Chunk& chunk, const RenderPass& pipeline) {
    auto result = std::make_shared<ChunkRenderData>();
    std::int32_t type = settings.imageType;
    if (type == TinyRegion) return result;
    // Needed only while drawing: the result does not keep it.
    std::vector<RGBA> paletteColors;
    if (type != TinyChunk) {
        paletteColors = paletteColorsOf(settings, chunk);
        if (paletteColors.empty()) return result;
    }
    result->x = chunk.x();
    result->z = chunk.z();

    // ChunkTints keeps a reference to paletteColors, so that vector must be declared first and
    // stay unchanged from here on.
    std::optional<ChunkTints> tints;
    if (settings.biomeColors && !chunk.biomes().empty() && type != TinyChunk)
        tints.emplace(settings.biomes, chunk, paletteColors, settings.biomeSlice);
    OverCache overCache;
    // Used by the direct PNG path only, which asks for one column at a time instead of drawing all
    // 256 into a buffer.
    auto pixel = [&](int x, int z) {
        return renderColumn(pipeline, chunk, tints ? tints->columnColors(x, z) : paletteColors, x, z, &overCache);
    };
    switch (type) {
    case PerChunk:
        // With relief the picture waits for the chunks around it (RegionChunks writes it).
        if (settings.relief) {
            drawWithRelief(pipeline, chunk, paletteColors, tints ? &*tints : nullptr, overCache, *result);
            break;
        }
        // Image row is z and image column is x. A failed write is passed on in imageFailed, and
        // the progress count goes up in either case.
        result->imageFailed = !writeChunkImage(settings, chunk.x(), chunk.z(), [&](std::uint32_t row, RGBA* line) {
            for (int x = 0; x < 16; ++x) line[x] = pixel(x, static_cast<int>(row));
        });
        settings.progress.emit(1);
        break;
    case PerRegion:
        createFolder(settings.output);
        [[fallthrough]];
    case Whole:
    case WholeDirect:
    case Web:
        if (settings.relief) {
            drawWithRelief(pipeline, chunk, paletteColors, tints ? &*tints : nullptr, overCache, *result);
            break;
        }
        result->pixels.resize(256);
        drawColumns(pipeline, chunk, paletteColors, tints ? &*tints : nullptr, overCache, result->pixels.data());
        break;
    case TinyChunk:
        result->pixels.assign(1, opaqueRed);
        break;
    default:
        break;
    }
    return result;
}
