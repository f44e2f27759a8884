#include "render/png/ImageReader.h"

#include <png.h>

namespace {

// Frees libpng's reading state however the read ends.
struct SimplifiedImage {
    png_image image{};
    SimplifiedImage() { image.version = PNG_IMAGE_VERSION; }
    ~SimplifiedImage() { png_image_free(&image); }
    SimplifiedImage(const SimplifiedImage&) = delete;
    SimplifiedImage& operator=(const SimplifiedImage&) = delete;
};

} // namespace

bool readPngOfSize(const std::string& path, std::uint32_t width, std::uint32_t height, std::vector<RGBA>& pixels) {
    SimplifiedImage png;
    if (png_image_begin_read_from_file(&png.image, path.c_str()) == 0) return false;
    if (png.image.width != width || png.image.height != height) return false;
    png.image.format = PNG_FORMAT_RGBA;
    pixels.assign(static_cast<std::size_t>(width) * height, RGBA{});
    if (png_image_finish_read(&png.image, nullptr, pixels.data(), 0, nullptr) != 0) return true;
    pixels.clear();
    return false;
}
