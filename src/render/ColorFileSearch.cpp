/*
 * Finds the block colour file by trying paths derived from the running executable.
 * runningExecutableFolder feeds colorFileFolders, whose ordered list findColorFile walks until it
 * meets a regular file. A failed step gives an empty string or list that the next one accepts, so
 * resolveColorFile needs a single check at the end.
 */
#include "render/ColorFileSearch.h"

#include "common/Path.h"
#include "render/RenderSetup.h"

#include <filesystem>
#include <system_error>

// The build passes where the data folder lies relative to the bin folder of an
// installation (normally "../share/cartolux").
#ifndef CARTOLUX_BIN_TO_DATA
#define CARTOLUX_BIN_TO_DATA "../share/cartolux"
#endif

namespace {

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::string runningExecutableFolder() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return executable.parent_path().string();
}

std::vector<std::string> colorFileFolders(const std::string& executableFolder) {
    if (executableFolder.empty()) return {};
    std::filesystem::path data = std::filesystem::path(executableFolder) / CARTOLUX_BIN_TO_DATA;
    // Normalising works on the text alone, without touching the disk: "/opt/bin" joined with
    // "../share/x" becomes "/opt/share/x".
    return {executableFolder, data.lexically_normal().string()};
}

std::string findColorFile(const std::vector<std::string>& folders) {
    for (const auto& folder : folders) {
        std::string candidate = joinPath(folder, defaultColorFile);
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

std::string findShippedColorFile() { return findColorFile(colorFileFolders(runningExecutableFolder())); }

std::string resolveColorFile(const std::string& requested) {
    if (requested != defaultColorFile || isRegularFile(requested)) return requested;
    std::string shipped = findShippedColorFile();
    // With no shipped file either, the requested name goes back, so that the caller can report a
    // path the user knows.
    return shipped.empty() ? requested : shipped;
}
