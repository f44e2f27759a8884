#pragma once
// The map view's tiles as OpenGL textures, on the main thread only. Each tile the view has
// asked about has an entry: a texture, or none when the file is missing or unusable. Entries
// remember the frame they were last drawn in; above the memory cap the least recently seen
// textures are dropped. Every texture is deleted by clear() or the destructor, which must
// run while the GL context exists.

#include "app/control/MapViewport.h"
#include "app/control/TileLoader.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>

class MapTextures {
public:
    struct Entry {
        unsigned texture = 0;       // 0: no picture (missing or unusable file)
        std::int64_t modified = 0;  // of the file the picture came from
        std::uint64_t lastSeen = 0; // frame number
        double lastChecked = 0;     // seconds, when the file's time was last compared
    };

    explicit MapTextures(std::size_t capBytes = std::size_t{256} << 20) : capBytes(capBytes) {}
    ~MapTextures() { clear(); }
    MapTextures(const MapTextures&) = delete;
    MapTextures& operator=(const MapTextures&) = delete;

    Entry* find(const TileKey& key);
    void store(const LoadedTile& tile, double now);
    // Drops textures not seen in `frame`, oldest first, until the total fits the cap.
    void trim(std::uint64_t frame);
    void clear();
    std::size_t textureCount() const { return textures; }

private:
    using Key = std::tuple<int, std::int64_t, std::int64_t>;
    static Key keyOf(const TileKey& key) { return {key.level, key.x, key.y}; }

    std::map<Key, Entry> entries;
    std::size_t textures = 0;
    std::size_t capBytes;
};
