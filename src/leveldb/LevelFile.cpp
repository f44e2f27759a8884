#include "leveldb/LevelFile.h"

#include "common/FileSlots.h"
#include "common/Path.h"

#include <spdlog/spdlog.h>

LevelFile::~LevelFile() {
    std::lock_guard lock(mutex);
    close();
}

void LevelFile::open(const std::string& folder) {
    std::lock_guard lock(mutex);
    close();
    acquireFileSlot();
    hasSlot = true;
    stream.open(joinPath(folder, name), std::ios::binary);
    if (!stream.is_open()) close();
}

bool LevelFile::isOpen() {
    std::lock_guard lock(mutex);
    return stream.is_open();
}

std::vector<std::uint8_t> LevelFile::readAll() {
    std::lock_guard lock(mutex);
    if (!stream.is_open()) return {};
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    if (size <= 0) return {};
    if (static_cast<std::uint64_t>(size) > maxLevelFileSize) {
        spdlog::warn("File too large: {} ({} bytes)", name, size);
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    stream.read(reinterpret_cast<char*>(bytes.data()), size);
    if (stream.gcount() != size) spdlog::warn("Invalid read from file");
    return bytes;
}

void LevelFile::hold() {
    std::lock_guard lock(mutex);
    held = true;
}

void LevelFile::release() {
    std::lock_guard lock(mutex);
    held = false;
    if (closePending) {
        closePending = false;
        close();
    }
}

void LevelFile::closeOrDefer() {
    std::lock_guard lock(mutex);
    if (held) closePending = true;
    else close();
}

void LevelFile::close() {
    if (stream.is_open()) stream.close();
    if (hasSlot) {
        hasSlot = false;
        releaseFileSlot();
    }
}
