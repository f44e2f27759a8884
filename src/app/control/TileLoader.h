#pragma once
// Decodes the map view's tiles off the main thread: the view asks for a tile file, one
// thread reads and decodes it, and the main thread takes the pixels each frame to upload
// them. A tile that is missing, damaged, of another size or not a PNG comes back with no
// pixels, so the view draws nothing there rather than garbage. A request for a tile already
// asked for is ignored until its result has been taken.

#include "app/control/MapViewport.h"
#include "render/RGBA.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

struct LoadedTile {
    TileKey key;
    std::string path;
    std::int64_t modified = 0; // the file's modification time when read; 0 when missing
    std::vector<RGBA> pixels;  // 512 x 512, or empty
};

class TileLoader {
public:
    TileLoader();
    ~TileLoader();
    TileLoader(const TileLoader&) = delete;
    TileLoader& operator=(const TileLoader&) = delete;

    void request(const TileKey& key, const std::string& path);
    // Drops requests not yet started (the view moved on).
    void forgetPending();
    std::vector<LoadedTile> takeLoaded();

private:
    using PendingKey = std::tuple<std::string, int, std::int64_t, std::int64_t>;
    void serve();

    std::mutex mutex;
    std::condition_variable workReady;
    bool stop = false;
    std::deque<LoadedTile> pending;
    std::set<PendingKey> asked;
    std::vector<LoadedTile> loaded;
    std::thread worker;
};

// The file's modification time in nanoseconds; 0 when it cannot be read.
std::int64_t tileModifiedTime(const std::string& path);
