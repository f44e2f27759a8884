#include "render/png/ImageReader.h"

#include "io/Inflate.h"
#include "io/WholeFile.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Frees libpng's reading state however the read ends.
struct SimplifiedImage {
    png_image image{};
    SimplifiedImage() { image.version = PNG_IMAGE_VERSION; }
    ~SimplifiedImage() { png_image_free(&image); }
    SimplifiedImage(const SimplifiedImage&) = delete;
    SimplifiedImage& operator=(const SimplifiedImage&) = delete;
};

bool readWithLibpng(const std::string& path, std::uint32_t width, std::uint32_t height, std::vector<RGBA>& pixels) {
    SimplifiedImage png;
    if (png_image_begin_read_from_file(&png.image, path.c_str()) == 0) return false;
    if (png.image.width != width || png.image.height != height) return false;
    png.image.format = PNG_FORMAT_RGBA;
    pixels.assign(static_cast<std::size_t>(width) * height, RGBA{});
    if (png_image_finish_read(&png.image, nullptr, pixels.data(), 0, nullptr) != 0) return true;
    pixels.clear();
    return false;
}

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The pictures this program writes: 8-bit RGBA, not interlaced, every row unfiltered.
// Their pixel data is gathered from the IDAT chunks and inflated in one go (libdeflate
// when built with it), several times faster than libpng's row-by-row zlib. False for any
// other file, which libpng then reads.
bool readOwnLayout(const std::string& path, std::uint32_t width, std::uint32_t height, std::vector<RGBA>& pixels) {
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * 4;
    const std::size_t rawBytes = rowBytes * height;
    // A picture of ours is never larger than its raw rows and their framing.
    const std::vector<std::uint8_t> file = readWholeFile(path, rawBytes + (rawBytes >> 3) + 65536);
    if (file.size() < pngSignature.size() || !std::equal(pngSignature.begin(), pngSignature.end(), file.begin()))
        return false;
    std::vector<std::uint8_t> compressed;
    bool headerMatches = false;
    for (std::size_t at = pngSignature.size(); at + 12 <= file.size();) {
        const std::size_t length = bigEndian32(&file[at]);
        if (length > file.size() - at - 12) return false;
        const std::uint8_t* type = &file[at + 4];
        const std::uint8_t* data = &file[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0) {
            headerMatches = length == 13 && bigEndian32(data) == width && bigEndian32(data + 4) == height &&
                            data[8] == 8 && data[9] == 6 && data[12] == 0;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed.insert(compressed.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += length + 12;
    }
    if (!headerMatches) return false;
    const Inflated rows = inflateWithStatus(compressed, zlibWindowBits, rawBytes);
    if (rows.status != InflateStatus::Complete || rows.bytes.size() != rawBytes) return false;
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t row = 0; row < height; ++row) {
        const std::uint8_t* source = rows.bytes.data() + row * rowBytes;
        if (source[0] != 0) return false;
        std::memcpy(pixels.data() + row * width, source + 1, rowBytes - 1);
    }
    return true;
}

} // namespace

bool readPngOfSize(const std::string& path, std::uint32_t width, std::uint32_t height, std::vector<RGBA>& pixels) {
    return readOwnLayout(path, width, height, pixels) || readWithLibpng(path, width, height, pixels);
}
