#include "support/PngReader.h"

#include <png.h>

#include <cstdio>
#include <memory>

DecodedPng readPng(const std::string& path) {
    DecodedPng decoded;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return decoded;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file.get())) return decoded;
    decoded.width = image.width;
    decoded.height = image.height;
    decoded.colorType = (image.format & PNG_FORMAT_FLAG_ALPHA) && (image.format & PNG_FORMAT_FLAG_COLOR) ? 6 : 0;
    decoded.bitDepth = (image.format & PNG_FORMAT_FLAG_LINEAR) ? 16 : 8;
    image.format = PNG_FORMAT_RGBA;
    decoded.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    decoded.ok = png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return decoded;
}
