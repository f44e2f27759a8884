/*
 * Keeps tile pictures as GL textures in a map by level and position, and counts them so their
 * memory can be held near a cap. store replaces an entry's texture, trim drops entries by age, and
 * the callers keep lastSeen current through the pointer from find. The count changes together with
 * each texture made or deleted, since trim relies on it.
 */
#include "app/MapTextures.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t tileBytes = std::size_t{MapViewport::tilePixels} * MapViewport::tilePixels * 4;

unsigned uploadTexture(const std::vector<RGBA>& pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL's default filter expects mipmaps; none are made here, so the texture would be incomplete
    // without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The deepest zoom magnifies level 0: blocks stay sharp squares.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, MapViewport::tilePixels, MapViewport::tilePixels, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

void deleteTexture(unsigned& texture) {
    if (texture == 0) return;
    GLuint name = texture;
    glDeleteTextures(1, &name);
    texture = 0;
}

} // namespace

MapTextures::Entry* MapTextures::find(const TileKey& key) {
    auto found = entries.find(keyOf(key));
    return found == entries.end() ? nullptr : &found->second;
}

void MapTextures::store(const LoadedTile& tile, double now) {
    Entry& entry = entries[keyOf(tile.key)];
    // Counted before the deletion, which sets the name to 0.
    if (entry.texture != 0) --textures;
    deleteTexture(entry.texture);
    static_assert(sizeof(RGBA) == 4);
    // Pixels of another count give no texture, but the entry remains, so the tile is known to have
    // no picture.
    if (tile.pixels.size() == std::size_t{MapViewport::tilePixels} * MapViewport::tilePixels) {
        entry.texture = uploadTexture(tile.pixels);
        ++textures;
    }
    entry.modified = tile.modified;
    entry.lastChecked = now;
}

void MapTextures::trim(std::uint64_t frame) {
    if (textures * tileBytes <= capBytes) return;
    std::vector<std::pair<std::uint64_t, Key>> byAge;
    // Entries seen in this frame are never candidates, so the total may stay above the cap when
    // the view itself needs more.
    for (const auto& [key, entry] : entries)
        if (entry.lastSeen < frame) byAge.emplace_back(entry.lastSeen, key);
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [seen, key] : byAge) {
        if (textures * tileBytes <= capBytes) break;
        Entry& entry = entries[key];
        if (entry.texture != 0) --textures;
        deleteTexture(entry.texture);
        entries.erase(key);
    }
}

void MapTextures::clear() {
    for (auto& [key, entry] : entries) deleteTexture(entry.texture);
    entries.clear();
    textures = 0;
}
