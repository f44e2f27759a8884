#include "world/WorldDiscovery.h"

#include "common/Path.h"
#include "world/Dimensions.h"
#include "world/InstallPaths.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Minecraft {

namespace {

bool isDirectory(const std::string& path) { return fs::is_directory(fs::path(path)); }

// A region folder holds ".mca" files, a Bedrock "db" folder ".ldb" tables, or, when the
// store has not written a table yet and keeps everything in its log, at least LevelDB's
// "MANIFEST-" descriptor; the first such file in listing order decides.
WorldKind classifyByFiles(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(fs::path(folder))) {
        if (entry.is_directory()) continue;
        const fs::path extension = entry.path().filename().extension();
        if (extension == ".mca") return JavaWorld;
        if (extension == ".ldb") return BedrockWorld;
        if (entry.path().filename().string().starts_with("MANIFEST-")) return BedrockWorld;
    }
    return NoWorld;
}

} // namespace

std::vector<std::string> listSubfolders(const std::string& folder) {
    std::vector<std::string> folders;
    if (!isDirectory(folder)) return folders;
    for (const auto& entry : fs::directory_iterator(fs::path(folder)))
        if (entry.is_directory()) folders.push_back(entry.path().string());
    return folders;
}

std::vector<std::string> findWorlds() {
    std::vector<std::string> worlds = listSubfolders(joinPath(javaRoot(), "saves"));
    for (auto& world : listSubfolders(joinPath(bedrockRoot(), "minecraftWorlds")))
        worlds.push_back(std::move(world));
    return worlds;
}

WorldKind classifyFolder(const std::string& folder) {
    if (!isDirectory(folder)) return NoWorld;
    if (isDirectory(joinPath(folder, "region"))) return JavaWorld;
    if (!namespacedDimensionIds(folder).empty()) return JavaWorld;
    if (isDirectory(joinPath(folder, "db"))) return BedrockWorld;
    return classifyByFiles(folder);
}

} // namespace Minecraft
