#include "leveldb/LevelFile.h"

#include "common/FileSlots.h"
#include "common/Path.h"

#include <spdlog/spdlog.h>

#include <algorithm>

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

template <typename Allocate> bool LevelFile::readWhole(Allocate&& allocate) {
    std::lock_guard lock(mutex);
    if (!stream.is_open()) return false;
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    if (size <= 0) return false;
    if (static_cast<std::uint64_t>(size) > maxLevelFileSize) {
        spdlog::warn("File too large: {} ({} bytes)", name, size);
        return false;
    }
    std::uint8_t* bytes = allocate(static_cast<std::size_t>(size));
    stream.read(reinterpret_cast<char*>(bytes), size);
    const std::streamsize read = std::max<std::streamsize>(stream.gcount(), 0);
    if (read != size) {
        spdlog::warn("Invalid read from file");
        std::fill(bytes + read, bytes + size, 0);
    }
    return true;
}

std::vector<std::uint8_t> LevelFile::readAll() {
    std::vector<std::uint8_t> bytes;
    readWhole([&bytes](std::size_t size) {
        bytes.resize(size);
        return bytes.data();
    });
    return bytes;
}

std::shared_ptr<PageBuffer> LevelFile::readAll(PageBufferPool& pool) {
    std::shared_ptr<PageBuffer> bytes;
    if (!readWhole([&](std::size_t size) {
            bytes = pool.take(size);
            return bytes->data();
        }))
        return std::make_shared<PageBuffer>(0);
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
