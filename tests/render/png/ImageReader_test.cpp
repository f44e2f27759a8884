/*
 * Writes one 64 x 64 pattern through the project's ImageWriter and through libpng, then reads both
 * files back with readPngOfSize and compares each pixel. The second test asks for a size the
 * picture does not have and offers truncated, foreign and missing files, which must all give
 * false. Every file lives in the fixture's folder, and the picture has to be written before it can
 * be copied or cut.
 */
#include "render/png/ImageReader.h"
#include "render/png/ImageWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr std::uint32_t side = 64;

std::vector<RGBA> pattern() {
    std::vector<RGBA> pixels(side * side);
    // i / 64 is the row. Every third pixel has alpha 0 but keeps its colour, as pixel 3 with {21,
    // 0, 90, 0}, so clearing the colour under transparency would show as a difference.
    for (std::uint32_t i = 0; i < pixels.size(); ++i)
        pixels[i] = {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i / 64), 90,
                     static_cast<std::uint8_t>(i % 3 == 0 ? 0 : 128 + i % 100)};
    return pixels;
}

void writeOurs(const std::string& path, const std::vector<RGBA>& pixels) {
    ImageWriter writer(side, side);
    ASSERT_TRUE(writer.write(path, [&](std::uint32_t row, ImageRow& line) {
        std::copy_n(pixels.data() + row * side, side, line.all());
    }));
}

// libpng picks a filter for each row itself, unlike our writer.
void writeWithLibpng(const std::string& path, const std::vector<RGBA>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows lie without gaps.
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0);
}

} // namespace

class ImageReader : public TempFolderTest {};

TEST_F(ImageReader, ReadsOurPicturesAndOtherPngBackExactly) {
    const std::vector<RGBA> pixels = pattern();
    writeOurs(path("ours.png"), pixels);
    writeWithLibpng(path("filtered.png"), pixels);
    for (const char* name : {"ours.png", "filtered.png"}) {
        std::vector<RGBA> read;
        ASSERT_TRUE(readPngOfSize(path(name), side, side, read)) << name;
        EXPECT_EQ(read, pixels) << name;
    }
}

TEST_F(ImageReader, RefusesOtherSizesAndDamagedFiles) {
    writeOurs(path("ours.png"), pattern());
    const auto size = std::filesystem::file_size(path("ours.png"));
    std::filesystem::copy_file(path("ours.png"), path("cut.png"));
    std::filesystem::resize_file(path("cut.png"), size / 2);
    file("text.png", "not a picture");
    std::vector<RGBA> read;
    // Only the height differs here, 128 instead of 64.
    EXPECT_FALSE(readPngOfSize(path("ours.png"), side, side * 2, read));
    EXPECT_FALSE(readPngOfSize(path("cut.png"), side, side, read));
    EXPECT_FALSE(readPngOfSize(path("text.png"), side, side, read));
    EXPECT_FALSE(readPngOfSize(path("missing.png"), side, side, read));
}
