/*
 * Walks a folder's tables and then its log in two passes: the first notes entries in a
 * NewestVersions, the second hands on the entries it calls current. Both passes share one walk
 * that numbers files by position, so the directory must list the same files in the same order each
 * time.
 */
#include "leveldb/StoreVersions.h"

#include "leveldb/LevelReader.h"
#include "leveldb/LogReader.h"
#include "leveldb/TableFile.h"

namespace LevelDB {

namespace {

// Reads every file of the folder with the reader its kind needs, giving `read` a walk
// over its entries (a table read from its file, the log whole) and its source id.
template <typename ReadFile>
void forEachFile(LevelDirectory& directory, std::vector<std::string>* errors, const BlockFilter& blocks,
                 ReadFile&& read) {
    auto note = [errors](const std::string& text) {
        if (errors) errors->push_back(text);
    };
    for (const std::string& skipped : directory.skipped) note(skipped);
    SourceId source = 0;
    // The number advances even when a file is reported instead of walked, so later tables keep
    // their ids.
    for (auto file = directory.begin(); file != directory.end(); ++file, ++source) {
        LevelReader reader;
        reader.blockFilter = blocks;
        TableFile table(**file);
        if (std::string error = (*file)->error(); !error.empty()) note((*file)->name + ": " + error);
        else if (read(reader.walk(table), source) < 0) note((*file)->name + ": " + reader.error);
    }
    std::shared_ptr<LevelFile> log = directory.openLogFile();
    // The image must outlive the walk below, which reads from it.
    const std::vector<std::uint8_t> image = log->readAll();
    LogReader reader;
    // Asked only after readAll; a log with an error is reported and not walked.
    if (std::string error = log->error(); !error.empty()) note(log->name + ": " + error);
    else if (read(reader.walk(image), logSource(directory)) < 0) note(log->name + ": " + reader.error);
}

} // namespace

NewestVersions collectNewestVersions(LevelDirectory& directory, const KeyFilter& wanted,
                                     std::vector<std::string>* errors, const BlockFilter& blocks) {
    NewestVersions versions;
    forEachFile(directory, errors, blocks, [&](const EntryWalk& walk, SourceId source) {
        return walk([&](const Entry& entry) {
            // An empty filter is tested first, because calling an empty std::function throws.
            if (!wanted || wanted(entry.userKey)) versions.note(entry, source);
        });
    });
    return versions;
}

std::int64_t readCurrentEntries(const EntryWalk& walk, SourceId source, const NewestVersions& versions,
                                const EntryHandler& handler) {
    // The walk's result is passed through, so forEachFile sees a negative one and notes the error.
    return walk([&](const Entry& entry) {
        if (versions.isCurrent(entry, source)) handler(entry);
    });
}

void forEachCurrentEntry(LevelDirectory& directory, const NewestVersions& versions, const EntryHandler& handler,
                         std::vector<std::string>* errors, const BlockFilter& blocks) {
    forEachFile(directory, errors, blocks, [&](const EntryWalk& walk, SourceId source) {
        return readCurrentEntries(walk, source, versions, handler);
    });
}

} // namespace LevelDB
