/*
 * Reads one file through a single stream whose position, slot flag and hold flags are shared under
 * one mutex. Public calls take the lock themselves, and the private close() relies on it being
 * held, since locking the same std::mutex twice on one thread is undefined. Both readAll() forms
 * go through readWhole() and differ only in where the bytes land.
 */
#include "leveldb/LevelFile.h"

#include "common/FileSlots.h"
#include "common/Path.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

LevelFile::~LevelFile() {
    std::lock_guard lock(mutex);
    close();
}

namespace {

// Why `path` is not opened: anything but a regular file (a named pipe would wait for a
// writer for ever), or a status that cannot be read. Empty for a regular file.
std::string refusalOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return error.message();
    return std::filesystem::is_regular_file(status) ? std::string() : "not a regular file";
}

} // namespace

void LevelFile::open(const std::string& folder) {
    std::lock_guard lock(mutex);
    close();
    const std::string path = joinPath(folder, name);
    openError = refusalOf(path);
    if (!openError.empty()) return;
    // Taken only after the refusal check, so a refused path never holds a slot.
    acquireFileSlot();
    hasSlot = true;
    // Cleared first, so that a value left by an earlier call is not reported as the reason for
    // this failure.
    errno = 0;
    stream.open(path, std::ios::binary);
    if (stream.is_open()) return;
    openError = errno != 0 ? std::strerror(errno) : "cannot open it";
    // The stream is not open here, but hasSlot is set, so this gives the slot back.
    close();
}

std::string LevelFile::error() {
    std::lock_guard lock(mutex);
    return openError;
}

bool LevelFile::isOpen() {
    std::lock_guard lock(mutex);
    return stream.is_open();
}

// Calls `allocate` at most once, with the lock held and only after the size has passed its checks;
// a true result therefore means the caller's buffer exists.
template <typename Allocate> bool LevelFile::readWhole(Allocate&& allocate) {
    std::lock_guard lock(mutex);
    if (!stream.is_open()) return false;
    // An earlier read that ran past the end leaves the fail bit set, and seeking would then do
    // nothing.
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    // Also covers tellg() returning -1 on failure, before the size is cast to unsigned.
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
        // A pooled buffer may still hold an earlier file's bytes, so the unread tail is cleared
        // explicitly.
        std::fill(bytes + read, bytes + size, 0);
    }
    return true;
}

std::uint64_t LevelFile::size() {
    std::lock_guard lock(mutex);
    if (!stream.is_open()) return 0;
    stream.clear();
    stream.seekg(0, std::ios::end);
    return static_cast<std::uint64_t>(std::max<std::streamoff>(stream.tellg(), 0));
}

// Seek and read share one lock, so another thread cannot move the stream position between them.
std::size_t LevelFile::readAt(std::uint64_t offset, std::size_t length, std::uint8_t* into) {
    std::lock_guard lock(mutex);
    if (!stream.is_open()) return 0;
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
    stream.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(length));
    return static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0));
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
    // Clearing the mark makes a second release() leave the file alone.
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

// Stream and slot are tested separately, because a failed open has a slot but no open stream;
// repeated calls do nothing.
void LevelFile::close() {
    if (stream.is_open()) stream.close();
    if (hasSlot) {
        hasSlot = false;
        releaseFileSlot();
    }
}
