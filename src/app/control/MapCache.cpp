/*
 * Finds the cache folder that belongs to the window's settings and reads the map.json inside it.
 * The folder name is a hash over input, dimension and picture options, so the same settings lead
 * back to the same folder. Callers check readable before they use the other fields of a
 * description.
 */
#include "app/control/MapCache.h"

#include "app/control/RenderRequest.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace {

// FNV-1a: stable across runs and builds, unlike std::hash.
std::uint64_t stableHash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    // The unsigned char keeps bytes above 127 from being sign-extended, which would change the
    // hash with the platform's char type.
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// Every option that changes the map's pixels; output-only choices are left out.
std::string pictureOptionsText(const MainWindowState& state) {
    return fmt::format("mode={} slice={}:{} night={} biomes={} opaque={} cave={} gradient={} relief={} colors={}",
                       state.modeIndex, state.sliceOn, state.slice, state.night, state.biomeColors, state.opaque,
                       state.caveMode, state.heightGradient, state.relief, state.colorsPath);
}

// Throws when a key is missing or has the wrong type, which readMapDescription() catches. Bounds
// are inclusive, so equal ends are a valid width of one block.
bool readBlocks(const nlohmann::json& blocks, BlockBounds& bounds) {
    bounds = {blocks.at("minX").get<int64_t>(), blocks.at("minZ").get<int64_t>(), blocks.at("maxX").get<int64_t>(),
              blocks.at("maxZ").get<int64_t>()};
    return bounds.minX <= bounds.maxX && bounds.minZ <= bounds.maxZ;
}

} // namespace

std::string mapCacheRoot() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A variable set to an empty text counts as unset; otherwise the path would become "/cartolux"
    // at the root.
    if (cache && *cache) return std::string(cache) + "/cartolux";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.cache/cartolux";
    return {};
}

std::string mapCacheFolder(const std::string& root, const MainWindowState& state, int dimensionId) {
    const std::string key = renderInput(state) + "\n" + std::to_string(dimensionId) + "\n" + pictureOptionsText(state);
    // Padding with zeros gives every folder name 16 hex digits.
    return fmt::format("{}/{:016x}", root, stableHash(key));
}

MapDescription readMapDescription(const std::string& folder) {
    MapDescription description;
    std::ifstream file(folder + "/map.json");
    if (!file) return description;
    // With exceptions switched off, broken JSON comes back as a discarded value; the at() and
    // get() calls below still throw.
    nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return description;
    try {
        description.lowestLevel = document.at("levels").at("lowest").get<int>();
        description.empty = document.at("empty").get<bool>();
        if (description.lowestLevel > 0 || description.lowestLevel < -30) return {};
        // An empty map is accepted without looking at its blocks.
        if (!description.empty && !readBlocks(document.at("blocks"), description.blocks)) return {};
    } catch (const nlohmann::json::exception&) {
        return {};
    }
    // Set last, so that every earlier return leaves readable false.
    description.readable = true;
    return description;
}

std::string mapTilePath(const std::string& folder, const TileKey& tile) {
    return fmt::format("{}/tiles/{}/{}/{}.png", folder, tile.level, tile.x, tile.y);
}
