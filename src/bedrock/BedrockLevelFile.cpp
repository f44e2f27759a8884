/*
 * Reads the file's 8-byte header, then sizes the body buffer from both the length stated there and
 * the bytes really present.
 */
#include "bedrock/BedrockLevelFile.h"

#include "io/WholeFile.h"
#include "common/ByteOrder.h"
#include "common/FileSlots.h"

#include <algorithm>
#include <fstream>

std::vector<std::uint8_t> readBedrockLevelFile(const std::string& path) {
    if (!isRegularFile(path)) return {};
    FileSlot slot;
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::uint8_t header[8];
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return {};
    auto length = loadLittleEndian<std::int32_t>(header + 4);
    if (length < 0) return {};

    file.seekg(0, std::ios::end);
    // A failed tellg gives -1, which the clamp turns into 0 instead of a huge unsigned size.
    auto present = static_cast<std::size_t>(std::max<std::streamoff>(file.tellg() - std::streamoff(8), 0));
    file.seekg(8, std::ios::beg);
    auto stated = static_cast<std::size_t>(length);
    std::size_t readable = std::min(stated, present);
    // With 1,000 bytes present, a stated 1,200 gives 1,200 bytes, while a stated 5,000,000 gives
    // 1,049,576.
    std::vector<std::uint8_t> body(std::min(stated, readable + maxBedrockLevelPadding), 0);
    file.read(reinterpret_cast<char*>(body.data()), static_cast<std::streamsize>(readable));
    return body;
}
