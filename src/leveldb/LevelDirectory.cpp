#include "leveldb/LevelDirectory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& name, const char* suffix) {
    const std::size_t length = std::char_traits<char>::length(suffix);
    return name.size() >= length && name.compare(name.size() - length, length, suffix) == 0;
}

} // namespace

LevelDirectory::LevelDirectory(std::string path) : folder(std::move(path)) {
    std::error_code error;
    if (!fs::is_directory(fs::path(folder), error)) return;
    for (const auto& entry : fs::directory_iterator(fs::path(folder))) {
        if (entry.is_directory()) continue;
        std::string name = entry.path().filename().string();
        if (endsWith(name, ".ldb")) tableFiles.push_back(std::make_shared<LevelFile>(std::move(name)));
        else if (endsWith(name, ".log") && name > logName) logName = std::move(name);
    }
    std::sort(tableFiles.begin(), tableFiles.end(),
              [](const auto& a, const auto& b) { return a->name < b->name; });
}

LevelDirectory::Iterator LevelDirectory::begin() {
    Iterator first(&folder, tableFiles.begin(), tableFiles.end());
    first.openCurrent();
    return first;
}

LevelDirectory::Iterator LevelDirectory::end() { return {&folder, tableFiles.end(), tableFiles.end()}; }

std::shared_ptr<LevelFile> LevelDirectory::openLogFile() const {
    auto log = std::make_shared<LevelFile>(logName);
    if (!logName.empty()) log->open(folder);
    return log;
}

LevelDirectory::Iterator& LevelDirectory::Iterator::operator++() {
    (*at)->closeOrDefer();
    ++at;
    openCurrent();
    return *this;
}

void LevelDirectory::Iterator::openCurrent() {
    if (at != last) (*at)->open(*folder);
}
