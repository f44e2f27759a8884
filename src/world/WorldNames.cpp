/*
 * Finds the name to show for each world: the one the world carries, else its folder's name, with
 * the folder added where names clash. worldListNames reads the names from disk and passes them to
 * distinctWorldNames, which works on text alone and can be given names read earlier.
 */
#include "world/WorldNames.h"

#include "common/Path.h"
#include "io/WholeFile.h"
#include "world/LevelDat.h"

#include <filesystem>
#include <map>

namespace Minecraft {

namespace {

bool isDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(path), error);
}

std::string readLevelNameFile(const std::string& world) {
    const std::vector<std::uint8_t> bytes = readFileRange(joinPath(world, "levelname.txt"), 0, maxLevelNameFileBytes);
    // Strips each trailing line break, so "Home\r\n" gives "Home"; a file holding only line breaks
    // gives an empty name, and level.dat is asked instead.
    std::string name(bytes.begin(), bytes.end());
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
}

std::string readBedrockName(const std::string& world) {
    std::string name = readLevelNameFile(world);
    if (!name.empty()) return name;
    const std::optional<BedrockLevelInfo> level = readBedrockLevelDat(world);
    return level ? level->levelName : std::string();
}

std::string readJavaName(const std::string& world) {
    const std::optional<JavaLevelInfo> level = readJavaLevelDat(world);
    return level ? level->levelName : std::string();
}

} // namespace

std::string folderName(const std::string& path) {
    // "saves/World/" gives "World". The size check keeps the last character, so "/" stays whole
    // here and gives an empty name below.
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
    const std::size_t slash = trimmed.find_last_of("/\\");
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string readWorldName(const std::string& folder) {
    return isDirectory(joinPath(folder, "db")) ? readBedrockName(folder) : readJavaName(folder);
}

std::vector<std::string> worldListNames(const std::vector<std::string>& folders) {
    std::vector<std::string> names;
    for (const std::string& folder : folders) names.push_back(readWorldName(folder));
    return distinctWorldNames(names, folders);
}

std::vector<std::string> distinctWorldNames(const std::vector<std::string>& names,
                                            const std::vector<std::string>& folders) {
    std::vector<std::string> shown;
    std::map<std::string, int> uses;
    // All names must be counted before one is changed. Names "A", "A" in folders "x", "y" count 2
    // and become "A (x)", "A (y)"; a folder name used as a fallback counts as well.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string name = i < names.size() && !names[i].empty() ? names[i] : folderName(folders[i]);
        shown.push_back(name);
        ++uses[name];
    }
    for (std::size_t i = 0; i < folders.size(); ++i)
        if (uses[shown[i]] > 1) shown[i] += " (" + folderName(folders[i]) + ")";
    return shown;
}

} // namespace Minecraft
