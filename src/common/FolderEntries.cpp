/*
 * Lists a folder through the error_code forms of std::filesystem, turning each entry into a name
 * with a type or a reason.
 */
#include "common/FolderEntries.h"

namespace fs = std::filesystem;

namespace {

// A link to nothing is an entry that is not there, not a failure.
bool isNotFound(const std::error_code& error) {
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

FolderEntry entryOf(const fs::directory_entry& entry) {
    FolderEntry result;
    result.name = entry.path().filename().string();
    std::error_code error;
    result.type = entry.status(error).type();
    // A dangling link keeps the type not_found with an empty error; a looping link gets its
    // message.
    if (error && !isNotFound(error)) result.error = error.message();
    return result;
}

} // namespace

std::vector<FolderEntry> listFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    // A failed open skips the loop; a failed increment ends it, keeping the entries gathered so
    // far.
    for (fs::directory_iterator entry(fs::path(folder), error), end; !error && entry != end; entry.increment(error))
        entries.push_back(entryOf(*entry));
    return entries;
}

bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(fs::path(path), error);
}
