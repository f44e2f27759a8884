/*
 * Builds a sorted map of regions from the file names in a folder and walks it with one region
 * opened per step. begin() scans, then opens the first region; each increment closes the current
 * region before opening the next. Because scan() clears the map, calling it or begin() again
 * invalidates iterators still in use.
 */
#include "anvil/RegionDirectory.h"

#include "anvil/RegionFileName.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The second code arises when a part of the path is a file, which also means the folder does not
// exist.
bool isNotFound(const std::error_code& error) {
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

void throwUnlessNotFound(const char* what, const fs::path& path, const std::error_code& error) {
    if (error && !isNotFound(error)) throw fs::filesystem_error(what, path, error);
}

} // namespace

void RegionDirectory::scan() {
    fs::path path(folder);
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    throwUnlessNotFound("status", path, error);
    if (!fs::is_directory(status)) return;

    regions.clear();
    skipped.clear();
    auto addRegionFile = [this](const fs::directory_entry& entry) {
        std::error_code statusError;
        fs::file_status entryStatus = entry.status(statusError);
        std::int32_t x, z;
        // The name and the filter come before the status error, so foreign or unwanted files never
        // appear in `skipped`.
        if (!parseRegionFileName(entry.path().filename().string(), x, z) || (wanted && !wanted(x, z))) return;
        // A region file whose status cannot be read (a looping link) is named, not fatal.
        if (statusError && !isNotFound(statusError)) {
            skipped.push_back(entry.path().string() + ": " + statusError.message());
            return;
        }
        // A directory with a region's name is passed over without a report. A status of "not
        // found", as from a dangling link, goes on and still gives a region.
        if (fs::is_directory(entryStatus)) return;
        if (!isRegionInsideWorld(x, z)) {
            skipped.push_back(entry.path().string() + ": region coordinates beyond the world border");
            return;
        }
        // Several names can give the same key, such as "r.1.2.mca" and "r.1.2.mca.bak"; emplace
        // keeps the first, so each region is visited once.
        regions.emplace(Key{x, z}, std::make_shared<AnvilRegion>(x, z));
    };
    for (fs::directory_iterator entry(path), end; entry != end;) {
        addRegionFile(*entry);
        // On an error, increment turns the iterator into the end iterator, so the check has to
        // follow at once or a broken scan would look complete.
        entry.increment(error);
        throwUnlessNotFound("directory_iterator::operator++", path, error);
    }
}

RegionDirectory::Iterator RegionDirectory::begin() {
    scan();
    Iterator first(&folder, regions.begin(), regions.end());
    first.openCurrent();
    return first;
}

// Does not scan, so it must be called after begin() to belong to the same map contents; a
// range-based for does so.
RegionDirectory::Iterator RegionDirectory::end() { return {&folder, regions.end(), regions.end()}; }

void RegionDirectory::Iterator::openCurrent() {
    if (at != last) at->second->open(*folder);
}

RegionDirectory::Iterator& RegionDirectory::Iterator::operator++() {
    // Uses the current element, so an iterator equal to end() must not be advanced.
    at->second->closeOrDefer();
    ++at;
    openCurrent();
    return *this;
}
