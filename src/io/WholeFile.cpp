/*
 * Reads files through one routine, the readFileRange that takes an allocator; the vector versions
 * only supply the memory and trim it to what was read.
 */
#include "io/WholeFile.h"

#include "common/FileSlots.h"

#include <filesystem>
#include <algorithm>
#include <fstream>

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::vector<std::uint8_t> readWholeFile(const std::string& path, std::size_t maxSize) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (error || !isRegularFile(path) || size > maxSize) return {};
    return readFileRange(path, 0, size);
}

std::size_t readFileRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
                          const std::function<std::uint8_t*(std::size_t)>& allocate) {
    if (!isRegularFile(path)) return 0;
    // Declared before the stream, so the file is closed before its slot is released.
    FileSlot slot;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return 0;
    // tellg gives -1 on failure, which becomes size 0 and ends the read below.
    auto size = static_cast<std::uint64_t>(std::max<std::streamoff>(file.tellg(), 0));
    if (offset >= size) return 0;
    // With 100 bytes in the file, offset 90 and length 50 give 10.
    auto wanted = static_cast<std::size_t>(std::min(length, size - offset));
    std::uint8_t* destination = allocate(wanted);
    file.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
    file.read(reinterpret_cast<char*>(destination), static_cast<std::streamsize>(wanted));
    // A file that shrank since it was measured yields fewer bytes than `wanted`, so callers must
    // go by this count.
    return static_cast<std::size_t>(file.gcount());
}

std::vector<std::uint8_t> readFileRange(const std::string& path, std::uint64_t offset, std::uint64_t length) {
    std::vector<std::uint8_t> bytes;
    std::size_t read = readFileRange(path, offset, length, [&bytes](std::size_t size) {
        bytes.resize(size);
        return bytes.data();
    });
    bytes.resize(read);
    return bytes;
}
