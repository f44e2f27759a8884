/*
 * Moves tiles from `pending` through the decoding thread to `loaded`, all under one mutex that is
 * released while a file is read. A key stays in `asked` the whole way, also during decoding, when
 * the tile is in neither list.
 */
#include "app/control/TileLoader.h"

#include "render/png/ImageReader.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <filesystem>

namespace {

std::tuple<std::string, int, std::int64_t, std::int64_t> pendingKey(const LoadedTile& tile) {
    return {tile.path, tile.key.level, tile.key.x, tile.key.y};
}

} // namespace

// Counted from the file clock's epoch, so compare these values with each other, not with system
// time.
std::int64_t tileModifiedTime(const std::string& path) {
    std::error_code error;
    auto time = std::filesystem::last_write_time(path, error);
    if (error) return 0;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

TileLoader::TileLoader() : worker([this] { serve(); }) {}

TileLoader::~TileLoader() {
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    workReady.notify_all();
    worker.join();
}

void TileLoader::request(const TileKey& key, const std::string& path) {
    LoadedTile tile{key, path, 0, {}};
    {
        std::lock_guard lock(mutex);
        if (!asked.insert(pendingKey(tile)).second) return;
        pending.push_back(std::move(tile));
    }
    workReady.notify_one();
}

void TileLoader::forgetPending() {
    std::lock_guard lock(mutex);
    // The tile being decoded is no longer in `pending`: it keeps its key and still arrives through
    // takeLoaded().
    for (const LoadedTile& tile : pending) asked.erase(pendingKey(tile));
    pending.clear();
}

std::vector<LoadedTile> TileLoader::takeLoaded() {
    std::lock_guard lock(mutex);
    for (const LoadedTile& tile : loaded) asked.erase(pendingKey(tile));
    return std::exchange(loaded, {});
}

void TileLoader::serve() {
    std::unique_lock lock(mutex);
    while (true) {
        workReady.wait(lock, [this] { return stop || !pending.empty(); });
        if (stop) return;
        LoadedTile tile = std::move(pending.front());
        pending.pop_front();
        lock.unlock();
        try {
            // Taken before the read, so a file rewritten meanwhile shows a newer time than the one
            // recorded.
            tile.modified = tileModifiedTime(tile.path);
            if (tile.modified != 0 && !readPngOfSize(tile.path, MapViewport::tilePixels, MapViewport::tilePixels, tile.pixels))
                tile.pixels.clear();
        } catch (const std::exception& error) {
            spdlog::warn("The map tile {} cannot be read: {}", tile.path, error.what());
            // A decode that throws may leave some pixels behind; the view expects a full tile or
            // none.
            tile.pixels.clear();
        }
        lock.lock();
        loaded.push_back(std::move(tile));
    }
}
