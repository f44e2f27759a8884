/*
 * Judges an output path with file system queries and reports problems as text, where an empty
 * string means no objection. prepareOutput goes from the parent folder to the path itself and ends
 * with the write permission, creating a missing output folder on the way. Paths are treated
 * differently for single pictures and for folder outputs, as isFolderOutput decides.
 */
#include "render/OutputCheck.h"

#include "common/PathInside.h"
#include "render/web/WebFolder.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Write permission of the picture, or of the folder that receives it.
std::string checkWritable(const fs::path& path, ImageType type) {
    std::error_code error;
    fs::path target = path;
    // A picture that does not exist yet has no permissions of its own, so its folder is asked
    // instead; an existing one is asked directly.
    if (!isFolderOutput(type) && !fs::exists(path, error))
        target = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (::access(target.c_str(), W_OK) != 0) return fmt::format("cannot write {}: {}", path.string(), std::strerror(errno));
    return {};
}

} // namespace

bool isFolderOutput(ImageType type) { return type == PerChunk || type == PerRegion || type == Web; }

std::string prepareOutput(const std::string& output, ImageType type) {
    if (output.empty()) return "no output path was given";
    fs::path path(output);
    // A bare name such as "map.png" has no parent path and is looked up in the current folder.
    fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code error;
    if (!fs::is_directory(parent, error))
        return fmt::format("cannot write {}: folder {} does not exist", output, parent.string());
    if (isFolderOutput(type)) {
        // This comes before the folder is created, so a refusal leaves the disk as it was.
        if (type == Web)
            if (std::string refused = refuseForeignWebFolder(output); !refused.empty()) return refused;
        if (fs::exists(path, error) && !fs::is_directory(path, error))
            return fmt::format("cannot write into {}: it is a file, not a folder", output);
        // The parent is known to exist here, so creating one level is enough.
        if (!fs::is_directory(path, error) && !fs::create_directory(path, error))
            return fmt::format("cannot create the folder {}: {}", output, error.message());
    } else if (fs::is_directory(path, error)) {
        return fmt::format("cannot write {}: it is a folder", output);
    }
    return checkWritable(path, type);
}

std::string refuseOutputInsideWorld(const std::string& world, const std::string& output) {
    if (!isInsideFolder(world, output)) return {};
    return fmt::format("refusing to write {} inside the world folder {}: the world's files are never written", output,
                       world);
}

bool outputWritten(const std::string& output, ImageType type) {
    std::error_code error;
    // Only the presence of a regular file counts; its contents are not read.
    if (!isFolderOutput(type)) return fs::is_regular_file(output, error);
    return fs::is_directory(output, error) && !fs::is_empty(output, error);
}
