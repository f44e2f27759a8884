#include "render/ChunkRender.h"

#include "common/Path.h"
#include "render/png/ImageWriter.h"

#include <fmt/format.h>

#include <filesystem>

namespace {

constexpr RGBA opaqueRed{255, 0, 0, 255};

// A missing folder is reported by the PNG write that follows, so the error is ignored here.
void createFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directory(path, ignored);
}

std::vector<RGBA> paletteColorsOf(const RenderSettings& settings, const Chunk& chunk) {
    switch (chunk.paletteKind()) {
    case PaletteKind::NumericIds: return settings.colors.paletteColors(chunk.ids());
    case PaletteKind::BlockNames: return settings.colors.paletteColors(chunk.names());
    default: return {};
    }
}

} // namespace

std::string chunkImageFolder(std::int32_t chunkX, std::int32_t chunkZ) {
    return fmt::format("r.{}.{}", chunkX >> 4, chunkZ >> 4);
}

std::string chunkImageName(std::int32_t chunkX, std::int32_t chunkZ) {
    return fmt::format("chunk.{}.{}.png", chunkX & 15, chunkZ & 15);
}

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

    OverCache overCache;
    auto pixel = [&](int x, int z) {
        return renderColumn(pipeline, chunk, paletteColors, x, z, &overCache);
    };
    switch (type) {
    case PerChunk: {
        std::string folder = joinPath(settings.output, chunkImageFolder(chunk.x(), chunk.z()));
        createFolder(folder);
        result->imageFailed = !imageWriterFor(settings, 16, 16).write(
            joinPath(folder, chunkImageName(chunk.x(), chunk.z())), [&](std::uint32_t row, ImageRow& pixels) {
                RGBA* line = pixels.all();
                for (int x = 0; x < 16; ++x) line[x] = pixel(x, static_cast<int>(row));
            });
        settings.progress.emit(1);
        break;
    }
    case PerRegion:
        createFolder(settings.output);
        [[fallthrough]];
    case Whole:
    case WholeDirect:
    case Web:
        result->pixels.resize(256);
        renderColumns(pipeline, chunk, paletteColors, &overCache, result->pixels.data());
        break;
    case TinyChunk:
        result->pixels.assign(1, opaqueRed);
        break;
    default:
        break;
    }
    return result;
}
