/*
 * Guards the output folder of a web map and clears old tiles from it. refuseForeignWebFolder looks
 * at the top-level names only and returns a text without touching anything. sweepTiles walks the
 * tiles folder, lists what has to go, deletes it and then has removeEmptyFolders drop the
 * directories left empty. Both walks of the tree collect paths first and remove later, so no
 * directory changes under a running iterator.
 */
#include "render/web/WebFolder.h"

#include "common/Path.h"
#include "render/web/AtomicFile.h"
#include "render/web/WebState.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 6> webFolderNames = {"index.html", "map.js", "map.json", "leaflet", "tiles",
                                                            webStateFileName};

// The temporary suffix is cut off first, so "map.json.part" left by a stopped run passes as
// "map.json".
bool isWebFolderName(std::string name) {
    if (name.ends_with(partialFileSuffix)) name.resize(name.size() - std::string_view(partialFileSuffix).size());
    return std::find(webFolderNames.begin(), webFolderNames.end(), name) != webFolderNames.end();
}

void removeEmptyFolders(const fs::path& tiles) {
    std::error_code error;
    std::vector<fs::path> folders;
    // Without a tiles folder the iterator sets error and the loop does not run.
    for (auto it = fs::recursive_directory_iterator(tiles, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_directory(error)) folders.push_back(it->path());
    // Deepest first, so a level folder goes after its column folders.
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) { return a.native() > b.native(); });
    for (const fs::path& folder : folders)
        if (fs::is_empty(folder, error)) fs::remove(folder, error);
}

} // namespace

std::string refuseForeignWebFolder(const std::string& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return {};
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        if (!isWebFolderName(name))
            return fmt::format("refusing to write a web map into {}: it holds \"{}\", which is not part of a web map "
                               "written by cartolux-render; choose an empty or new folder",
                               folder, name);
    }
    // A listing that broke off may have hidden a foreign name, so it refuses the folder as well.
    if (error) return fmt::format("cannot read the folder {}: {}", folder, error.message());
    return {};
}

void sweepTiles(const std::string& folder, const std::function<bool(TileAddress)>& keep) {
    const fs::path tiles = fs::path(folder) / "tiles";
    std::error_code error;
    std::vector<fs::path> doomed;
    for (auto it = fs::recursive_directory_iterator(tiles, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        std::string relative = it->path().lexically_relative(tiles).generic_string();
        const bool partial = relative.ends_with(partialFileSuffix);
        if (partial) relative.resize(relative.size() - std::string_view(partialFileSuffix).size());
        TileAddress tile;
        // A temporary tile goes even when keep would accept its address, since partial is tested
        // first; a name that does not parse as a tile is skipped.
        if (tileFromRelativePath(relative, tile) && (partial || !keep(tile))) doomed.push_back(it->path());
    }
    for (const fs::path& path : doomed) fs::remove(path, error);
    removeEmptyFolders(tiles);
}
