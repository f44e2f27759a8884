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

std::vector<std::uint8_t> readFileRange(const std::string& path, std::uint64_t offset, std::uint64_t length) {
    if (!isRegularFile(path)) return {};
    FileSlot slot;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return {};
    auto size = static_cast<std::uint64_t>(std::max<std::streamoff>(file.tellg(), 0));
    if (offset >= size) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(length, size - offset)));
    file.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}
