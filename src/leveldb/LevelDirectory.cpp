/*
 * Lists a store's table and log files once, then opens the tables one at a time as the iterator
 * moves. Iterators point into the directory object, so it must outlive them and stay where it is.
 */
#include "leveldb/LevelDirectory.h"

#include "common/FolderEntries.h"

#include <algorithm>

namespace {

bool endsWith(const std::string& name, const char* suffix) {
    const std::size_t length = std::char_traits<char>::length(suffix);
    // The size test comes first because the subtraction would wrap for a name shorter than the
    // suffix.
    return name.size() >= length && name.compare(name.size() - length, length, suffix) == 0;
}

} // namespace

LevelDirectory::LevelDirectory(std::string path) : folder(std::move(path)) {
    for (FolderEntry& entry : listFolder(folder)) {
        const bool table = endsWith(entry.name, ".ldb");
        if ((!table && !endsWith(entry.name, ".log")) || entry.type == std::filesystem::file_type::directory) continue;
        if (!entry.error.empty() || entry.type != std::filesystem::file_type::regular) {
            skipped.push_back(entry.name + ": " + (entry.error.empty() ? "not a regular file" : entry.error));
            continue;
        }
        // Only one log is kept, the greatest name by text comparison: 000012.log wins over
        // 000009.log.
        if (table) tableFiles.push_back(std::make_shared<LevelFile>(std::move(entry.name)));
        else if (entry.name > logName) logName = std::move(entry.name);
    }
    std::sort(tableFiles.begin(), tableFiles.end(),
              [](const auto& a, const auto& b) { return a->name < b->name; });
}

LevelDirectory::Iterator LevelDirectory::begin() {
    Iterator first(&folder, tableFiles.begin(), tableFiles.end());
    // Opens the first table already here, so calling begin() touches the disk.
    first.openCurrent();
    return first;
}

LevelDirectory::Iterator LevelDirectory::end() { return {&folder, tableFiles.end(), tableFiles.end()}; }

std::shared_ptr<LevelFile> LevelDirectory::openLogFile() const {
    // Never null: without a log the caller gets a file with an empty name that was not opened.
    auto log = std::make_shared<LevelFile>(logName);
    if (!logName.empty()) log->open(folder);
    return log;
}

LevelDirectory::Iterator& LevelDirectory::Iterator::operator++() {
    (*at)->closeOrDefer();
    // The table just left is told to close before this step, as `at` no longer refers to it
    // afterwards.
    ++at;
    openCurrent();
    return *this;
}

void LevelDirectory::Iterator::openCurrent() {
    if (at != last) (*at)->open(*folder);
}
