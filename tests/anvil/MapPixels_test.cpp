// The decoded pixels of whole maps of the test worlds, held to fingerprints taken when the
// maps were known to be right. Work on speed (decoding shortcuts, image encoding, threads)
// must leave every map pixel for pixel as it was; the PNG bytes themselves may change.

#include "anvil/Worker.h"

#include "support/LogCapture.h"
#include "support/PngReader.h"
#include "support/TempFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const std::string colorFile = std::string(CARTOLUX_BIN_DIR) + "/blockcolor.conf";
const std::string testData = CARTOLUX_TEST_DATA;

// FNV-1a over the size and every pixel.
std::uint64_t fingerprint(const DecodedPng& png) {
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    mix(png.width);
    mix(png.height);
    for (const RGBA& pixel : png.pixels)
        mix(std::uint32_t{pixel.r} | std::uint32_t{pixel.g} << 8 | std::uint32_t{pixel.b} << 16 |
            std::uint32_t{pixel.a} << 24);
    return hash;
}

struct MapCase {
    const char* name;
    std::string regionFolder;
    const char* option; // "", "opaque", "night", "cave", or a "mode"
    int threads;
    std::uint64_t expected;
};

std::uint64_t renderFingerprint(const MapCase& c, const TempFolder& folder) {
    Options options;
    options["threads"] = c.threads;
    options["imageType"] = std::string("image");
    options["colors"] = colorFile;
    std::string option = c.option;
    if (option == "gray" || option == "color") options["mode"] = option;
    else if (!option.empty()) options[option] = true;
    std::atomic<bool> running = false;
    LogCapture quiet;
    anvil::Worker worker(&running, options);
    std::string output = folder.path(fmt::format("{}.png", c.name));
    worker.run(c.regionFolder, output, 0);
    DecodedPng png = readPng(output);
    EXPECT_TRUE(png.ok);
    return fingerprint(png);
}

} // namespace

TEST(MapPixels, TestWorldsKeepTheirPixels) {
    const std::string demo = testData + "/../../data/demo-world/dimensions/minecraft/overworld/region";
    const MapCase cases[] = {
        {"demo", demo, "", 2, 0xf8d497df064c3494ull},
        {"demo-one-thread", demo, "", 1, 0xf8d497df064c3494ull},
        {"demo-opaque", demo, "opaque", 2, 0xeedc9bedf54c2ffbull},
        {"demo-color", demo, "color", 2, 0xffdc07c69800ef54ull},
        {"demo-gray", demo, "gray", 2, 0x36a802aaded0f840ull},
        {"demo-night", demo, "night", 2, 0x4e97b5e7759d3f5full},
        {"demo-cave", demo, "cave", 2, 0xac3e4ec1cf266cb0ull},
        {"demo-smallest", demo, "smallest", 2, 0xf8d497df064c3494ull},
        {"java-1.8", testData + "/region/1.8", "", 2, 0xe92b99b9fde75c4full},
        {"java-1.8-night", testData + "/region/1.8", "night", 2, 0x255a2d70b997fa39ull},
        {"java-1.8-smallest", testData + "/region/1.8", "smallest", 1, 0xe92b99b9fde75c4full},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t got = renderFingerprint(c, folder);
        EXPECT_EQ(got, c.expected) << fmt::format("{{\"{}\", ..., 0x{:016x}ull}}", c.name, got);
    }
}
