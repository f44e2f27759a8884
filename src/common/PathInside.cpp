#include "common/PathInside.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The absolute, normal form of `text`, resolved through links as far as it exists, with
// no trailing separator. A path whose links cannot be resolved (a loop) keeps them.
fs::path resolvedPath(const std::string& text) {
    std::error_code error;
    fs::path path = fs::absolute(fs::path(text), error);
    if (error) path = fs::path(text);
    fs::path resolved = fs::weakly_canonical(path, error);
    path = (error ? path : resolved).lexically_normal();
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
    return path;
}

} // namespace

bool isInsideFolder(const std::string& folder, const std::string& path) {
    if (folder.empty() || path.empty()) return false;
    const fs::path outer = resolvedPath(folder);
    const fs::path inner = resolvedPath(path);
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}
