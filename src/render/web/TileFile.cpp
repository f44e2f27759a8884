/*
 * Stores and loads single tiles as PNG files. A tile with nothing drawn has no file: storeTile
 * deletes what was there, and loadTile answers a missing file with an empty vector. Drawn tiles
 * are written under a temporary name and renamed.
 */
#include "render/web/TileFile.h"

#include "render/PictureBackground.h"
#include "render/png/ImageReader.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t tilePixels = static_cast<std::size_t>(webTileSize) * webTileSize;

// Looks at alpha alone, whereas copyFilledStretches also keeps pixels with alpha 0 and a colour.
bool anyDrawn(const std::vector<RGBA>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](RGBA pixel) { return pixel.a != 0; });
}

// Hands the writer only the stretches of a row that are not transparent black: the encoder
// codes the rest as transparent without looking at it, and most tiles of a sparse world
// are mostly empty.
void copyFilledStretches(const RGBA* source, ImageRow& destination) {
    const RGBA* end = source + webTileSize;
    const RGBA* at = source;
    while (at != end) {
        const RGBA* first = std::find_if(at, end, [](RGBA pixel) { return pixel != RGBA{}; });
        // `at` moves to the end of the stretch: with pixels 3 to 5 filled, first is 3 and at is 6,
        // so 3 pixels are copied. If the rest of the row is empty, both are `end`.
        at = std::find(first, end, RGBA{});
        if (first != at)
            std::copy(first, at, destination.pixels(static_cast<std::uint32_t>(first - source),
                                                    static_cast<std::uint32_t>(at - first)));
    }
}

} // namespace

bool removeTile(const std::string& path) {
    std::error_code error;
    // A file that does not exist is no error here, so removing an absent tile succeeds.
    fs::remove(path, error);
    if (error) spdlog::error("Tile {} not removed: {}", path, error.message());
    return !error;
}

TileOutcome storeTile(const RenderSettings& settings, const std::string& path, const std::vector<RGBA>& pixels) {
    // Too few pixels count as empty, which also keeps produceRow from reading past the vector.
    if (pixels.size() < tilePixels || !anyDrawn(pixels)) return removeTile(path) ? TileOutcome::Empty : TileOutcome::Failed;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    const std::string partPath = path + partialFileSuffix;
    ImageWriter writer = imageWriterFor(settings, webTileSize, webTileSize);
    auto produceRow = [&pixels](std::uint32_t row, ImageRow& destination) {
        copyFilledStretches(pixels.data() + static_cast<std::size_t>(row) * webTileSize, destination);
    };
    bool written = writer.write(partPath, withBackground(produceRow, settings.background));
    if (written) fs::rename(partPath, path, error);
    if (written && !error) return TileOutcome::Drawn;
    // Logged before the removal below, which overwrites `error`.
    if (error) spdlog::error("Tile {} not written: {}", path, error.message());
    fs::remove(partPath, error);
    return TileOutcome::Failed;
}

std::vector<RGBA> loadTile(const std::string& path) {
    std::vector<RGBA> pixels;
    std::error_code error;
    if (fs::exists(path, error) && !readPngOfSize(path, webTileSize, webTileSize, pixels))
        spdlog::warn("Tile {} could not be read; it counts as transparent", path);
    // Callers get either a full tile or an empty vector, so a partly filled one is dropped.
    if (pixels.size() != tilePixels) pixels.clear();
    return pixels;
}
