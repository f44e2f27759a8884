#include "world/WorldDiscovery.h"

#include "common/FolderEntries.h"
#include "common/Path.h"
#include "world/Dimensions.h"
#include "world/InstallPaths.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Minecraft {

namespace {

// A region folder holds ".mca" files, a Bedrock "db" folder ".ldb" tables, or, when the
// store has not written a table yet and keeps everything in its log, at least LevelDB's
// "MANIFEST-" descriptor; the first such file in listing order decides.
WorldKind classifyByFiles(const std::string& folder) {
    for (const FolderEntry& entry : listFolder(folder)) {
        if (entry.type == fs::file_type::directory) continue;
        const fs::path extension = fs::path(entry.name).extension();
        if (extension == ".mca") return JavaWorld;
        if (extension == ".ldb") return BedrockWorld;
        if (entry.name.starts_with("MANIFEST-")) return BedrockWorld;
    }
    return NoWorld;
}

} // namespace

std::vector<std::string> listSubfolders(const std::string& folder) {
    std::vector<std::string> folders;
    for (const FolderEntry& entry : listFolder(folder))
        if (entry.type == fs::file_type::directory) folders.push_back((fs::path(folder) / entry.name).string());
    return folders;
}

std::vector<std::string> findWorlds() {
    std::vector<std::string> worlds = listSubfolders(joinPath(javaRoot(), "saves"));
    for (auto& world : listSubfolders(joinPath(bedrockRoot(), "minecraftWorlds")))
        worlds.push_back(std::move(world));
    return worlds;
}

WorldKind classifyFolder(const std::string& folder) {
    if (!isFolder(folder)) return NoWorld;
    if (isFolder(joinPath(folder, "region"))) return JavaWorld;
    if (!namespacedDimensionIds(folder).empty()) return JavaWorld;
    if (isFolder(joinPath(folder, "db"))) return BedrockWorld;
    return classifyByFiles(folder);
}

} // namespace Minecraft
