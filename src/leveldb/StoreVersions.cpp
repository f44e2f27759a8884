#include "leveldb/StoreVersions.h"

#include "leveldb/LevelReader.h"
#include "leveldb/LogReader.h"

namespace LevelDB {

namespace {

// Reads every file of the folder with the reader its kind needs, giving each image and
// its source id to `read`.
template <typename ReadFile>
void forEachFile(LevelDirectory& directory, std::vector<std::string>* errors, ReadFile&& read) {
    auto note = [errors](const std::string& text) {
        if (errors) errors->push_back(text);
    };
    for (const std::string& skipped : directory.skipped) note(skipped);
    SourceId source = 0;
    for (auto file = directory.begin(); file != directory.end(); ++file, ++source) {
        LevelReader reader;
        if (std::string error = (*file)->error(); !error.empty()) note((*file)->name + ": " + error);
        else if (read(reader, (*file)->readAll(), source) < 0) note((*file)->name + ": " + reader.error);
    }
    std::shared_ptr<LevelFile> log = directory.openLogFile();
    LogReader reader;
    if (std::string error = log->error(); !error.empty()) note(log->name + ": " + error);
    else if (read(reader, log->readAll(), logSource(directory)) < 0) note(log->name + ": " + reader.error);
}

} // namespace

NewestVersions collectNewestVersions(LevelDirectory& directory, const KeyFilter& wanted,
                                     std::vector<std::string>* errors) {
    NewestVersions versions;
    forEachFile(directory, errors, [&](Reader& reader, const std::vector<std::uint8_t>& image, SourceId source) {
        return reader.readEntries(image, [&](const Entry& entry) {
            if (!wanted || wanted(entry.userKey)) versions.note(entry, source);
        });
    });
    return versions;
}

std::int64_t readCurrentEntries(Reader& reader, VectorView data, SourceId source, const NewestVersions& versions,
                                const EntryHandler& handler) {
    return reader.readEntries(data, [&](const Entry& entry) {
        if (versions.isCurrent(entry, source)) handler(entry);
    });
}

void forEachCurrentEntry(LevelDirectory& directory, const NewestVersions& versions, const EntryHandler& handler,
                         std::vector<std::string>* errors) {
    forEachFile(directory, errors, [&](Reader& reader, const std::vector<std::uint8_t>& image, SourceId source) {
        return readCurrentEntries(reader, image, source, versions, handler);
    });
}

} // namespace LevelDB
