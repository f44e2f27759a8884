#include "render/web/TileFile.h"

#include "render/png/ImageReader.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t tilePixels = static_cast<std::size_t>(webTileSize) * webTileSize;

bool anyDrawn(const std::vector<RGBA>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](RGBA pixel) { return pixel.a != 0; });
}

} // namespace

bool removeTile(const std::string& path) {
    std::error_code error;
    fs::remove(path, error);
    if (error) spdlog::error("Tile {} not removed: {}", path, error.message());
    return !error;
}

TileOutcome storeTile(const RenderSettings& settings, const std::string& path, const std::vector<RGBA>& pixels) {
    if (pixels.size() < tilePixels || !anyDrawn(pixels)) return removeTile(path) ? TileOutcome::Empty : TileOutcome::Failed;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    const std::string partPath = path + partialFileSuffix;
    ImageWriter writer = imageWriterFor(settings, webTileSize, webTileSize);
    bool written = writer.write(partPath, [&pixels](std::uint32_t row, ImageRow& destination) {
        std::copy_n(pixels.data() + static_cast<std::size_t>(row) * webTileSize, webTileSize, destination.all());
    });
    if (written) fs::rename(partPath, path, error);
    if (written && !error) return TileOutcome::Drawn;
    if (error) spdlog::error("Tile {} not written: {}", path, error.message());
    fs::remove(partPath, error);
    return TileOutcome::Failed;
}

std::vector<RGBA> loadTile(const std::string& path) {
    std::vector<RGBA> pixels;
    std::error_code error;
    if (fs::exists(path, error) && !readPngOfSize(path, webTileSize, webTileSize, pixels))
        spdlog::warn("Tile {} could not be read; it counts as transparent", path);
    if (pixels.size() != tilePixels) pixels.clear();
    return pixels;
}
