/*
 * Writes what a browser needs to show the finished tiles: a local copy of Leaflet, the map's
 * description and the page. findLeaflet only checks the installed package, so it can be called
 * before any work; writeWebPage copies the same parts and then writes the files. describeMap
 * builds one JSON text that goes into map.json as it is and into map.js through mapScript, so both
 * describe the same map. Failures come back as a text, which is empty on success.
 */
#include "render/web/WebPage.h"

#include "common/Path.h"
#include "render/web/AtomicFile.h"
#include "render/web/PageText.h"
#include "render/web/TileAddress.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// What the page loads of Leaflet: the script, its style sheet and the style sheet's images.
constexpr std::array<const char*, 3> leafletParts = {"leaflet.js", "leaflet.css", "images"};

// Copies a file or folder of Leaflet unless a copy of the same size is there already.
void copyLeafletPart(const fs::path& from, const fs::path& to, std::error_code& error) {
    if (fs::is_directory(from, error)) {
        fs::create_directories(to, error);
        for (const auto& entry : fs::directory_iterator(from, error)) {
            if (error) return;
            copyLeafletPart(entry.path(), to / entry.path().filename(), error);
        }
        return;
    }
    // A failed size check must not end the copying, so it has an error code of its own. file_size
    // returns the same largest value for each failure, so two failures would look like equal sizes
    // without the test of sizeError.
    std::error_code sizeError;
    if (fs::exists(to, sizeError) && fs::file_size(to, sizeError) == fs::file_size(from, sizeError) && !sizeError) return;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
}

std::string copyLeaflet(const std::string& leafletFolder, const std::string& folder) {
    std::error_code error;
    const fs::path target = fs::path(folder) / "leaflet";
    // Also creates the map folder itself when it is missing, and gives the script and style sheet
    // a directory to land in.
    fs::create_directories(target, error);
    for (const char* part : leafletParts) {
        if (error) break;
        copyLeafletPart(fs::path(leafletFolder) / part, target / part, error);
    }
    return error ? fmt::format("cannot copy Leaflet into {}: {}", target.string(), error.message()) : std::string();
}

std::string dumpJson(const json& value, int indent) {
    // A world name that is not valid UTF-8 is written with replacement characters.
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

json markerJson(const MapMarker& marker) {
    return {{"name", marker.name}, {"x", marker.x}, {"y", marker.y}, {"z", marker.z}};
}

json playersJson(const std::vector<MapMarker>& players) {
    // Starts as an array so that a map without players gives [] and not null.
    json list = json::array();
    for (const MapMarker& player : players) list.push_back(markerJson(player));
    return list;
}

// What map.js holds instead of the characters that could end or break the script it is
// in: "<" (as in "</script>") and the line and paragraph separators. They occur only
// inside JSON strings, where the escapes mean the same.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> scriptEscapes = {
    {{"<", "\\u003c"}, {"\xE2\x80\xA8", "\\u2028"}, {"\xE2\x80\xA9", "\\u2029"}}};

} // namespace

std::string findLeaflet(const std::string& leafletFolder) {
    std::error_code error;
    for (const char* part : leafletParts)
        if (!fs::exists(fs::path(leafletFolder) / part, error))
            return fmt::format("Leaflet is missing: {} not found (install the package libjs-leaflet)",
                               (fs::path(leafletFolder) / part).string());
    return {};
}

std::string describeMap(const WebMapDescription& description) {
    json document = {{"generator", "cartolux-render"},
                     {"tileSize", webTileSize},
                     {"tiles", "tiles/{z}/{x}/{y}.png"},
                     {"levels", {{"lowest", description.lowestLevel}, {"highest", 0}}},
                     {"empty", description.empty},
                     {"world", description.world},
                     {"dimension", description.dimension},
                     {"rendered", description.rendered}};
    const MapMarkers& markers = description.markers;
    document["spawn"] = markers.spawn ? markerJson(*markers.spawn) : json(nullptr);
    document["players"] = playersJson(markers.players);
    // Regions -1 to 0 give minX -512 and maxX 511: the end is the start of the next region minus
    // one. 64 bits keep the products of regions far out from overflowing.
    if (!description.empty) {
        // Inclusive block bounds of the level-0 tiles.
        document["blocks"] = {{"minX", std::int64_t{description.lowestRegion.x} * webTileSize},
                              {"minZ", std::int64_t{description.lowestRegion.y} * webTileSize},
                              {"maxX", (std::int64_t{description.highestRegion.x} + 1) * webTileSize - 1},
                              {"maxZ", (std::int64_t{description.highestRegion.y} + 1) * webTileSize - 1}};
    }
    return dumpJson(document, 2);
}

std::string mapScript(const std::string& mapJson) {
    std::string text = mapJson;
    for (const auto& [raw, escaped] : scriptEscapes)
        for (auto at = text.find(raw); at != std::string::npos; at = text.find(raw, at + escaped.size()))
            text.replace(at, raw.size(), escaped);
    return "window.cartoluxMap = " + text + ";\n";
}

bool writeWebPage(const std::string& folder, const WebMapDescription& description, const std::string& leafletFolder,
                  std::string& problem) {
    problem = copyLeaflet(leafletFolder, folder);
    if (!problem.empty()) return false;
    const std::string described = describeMap(description);
    // index.html is written last, after the files it loads, and a failed write skips the rest.
    const bool written = replaceFile(joinPath(folder, "map.json"), described + "\n") &&
                         replaceFile(joinPath(folder, "map.js"), mapScript(described)) &&
                         replaceFile(joinPath(folder, "index.html"), webPageText());
    if (!written) problem = fmt::format("the page of the web map could not be written into {}", folder);
    return written;
}
