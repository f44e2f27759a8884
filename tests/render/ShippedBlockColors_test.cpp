// The block colour file that ships beside the executables: it must load completely and give
// each kind of block the look it has on a map.

#include "render/BlockColorTable.h"

#include "support/RGBAPrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Broad classes of colour rather than exact values, so a shade in the file can be adjusted without
// breaking the tests. Opaque is the loosest of the opaque ones: it asks for full alpha and accepts
// any hue.
enum class Look { Transparent, OpaqueGrey, TranslucentBlue, OpaqueGreen, OpaqueRed, OpaqueWhite, Opaque };

const char* lookName(Look look) {
    switch (look) {
    case Look::Transparent: return "transparent";
    case Look::OpaqueGrey: return "opaque grey";
    case Look::TranslucentBlue: return "translucent blue";
    case Look::OpaqueGreen: return "opaque green";
    case Look::OpaqueRed: return "opaque red";
    case Look::OpaqueWhite: return "opaque white";
    case Look::Opaque: return "opaque";
    }
    // Reached only by a value outside the enumerators. Leaving out a default label lets the
    // compiler warn when a new Look has no case.
    return "";
}

// Decides by margins between channels, so a colour passes when its hue clearly dominates, whatever
// its exact shade.
bool looks(RGBA c, Look look) {
    bool opaque = c.a == 255;
    // Neighbouring channels may differ by at most 15 and red must lie from 61 to 189, which keeps
    // near-black and near-white out. For example 125, 125, 125 passes, while 200, 200, 200 fails
    // on brightness.
    bool grey = std::abs(c.r - c.g) < 16 && std::abs(c.g - c.b) < 16 && c.r > 60 && c.r < 190;
    switch (look) {
    case Look::Transparent: return c.a == 0;
    case Look::OpaqueGrey: return opaque && grey;
    // Both ends of the alpha range are excluded. Red 50, green 70, blue 200 with alpha 180 passes,
    // since 200 exceeds both 50 + 40 and 70 + 20.
    case Look::TranslucentBlue: return c.a > 0 && c.a < 255 && c.b > c.r + 40 && c.b > c.g + 20;
    case Look::OpaqueGreen: return opaque && c.g > c.r + 15 && c.g > c.b + 15;
    case Look::OpaqueRed: return opaque && c.r > c.g + 60 && c.r > c.b + 60;
    case Look::OpaqueWhite: return opaque && c.r > 200 && c.g > 200 && c.b > 200;
    case Look::Opaque: return opaque;
    }
    return false;
}

struct NameCase {
    const char* name;
    Look look;
};

struct KeyCase {
    std::uint16_t key;
    Look look;
};

// Packs the id into the low 12 bits and the data into the 4 bits above. Red wool, id 35 with data
// 14, gives 14 * 4096 + 35 = 57379. The id must stay within 0 to 4095 and the data within 0 to 15,
// or the two would overlap or lose bits in the cast.
constexpr std::uint16_t legacyKey(int id, int data) { return static_cast<std::uint16_t>(data << 12 | id); }

// Keeps the result of load beside the table, so that a failed load can be asserted in a test
// instead of inside the initialiser.
struct ShippedFile {
    BlockColorTable table;
    bool loaded = false;
};

const ShippedFile& shipped() {
    // A local static is initialised on the first call and then shared, so the file is parsed once
    // per process however many tests use it. It is const, so no test can alter what another one
    // sees.
    static const ShippedFile file = [] {
        ShippedFile loading;
        loading.loaded = loading.table.load(std::string(CARTOLUX_BIN_DIR) + "/blockcolor.conf");
        return loading;
    }();
    return file;
}

} // namespace

TEST(ShippedBlockColors, LoadsEveryLine) {
    EXPECT_TRUE(shipped().loaded) << shipped().table.error;
    // A lower bound notices a file that lost much of its content, yet lets entries be added or a
    // few removed.
    EXPECT_GT(shipped().table.colors().size(), 2500u);
}

TEST(ShippedBlockColors, BlockNamesLookRight) {
    const BlockColorTable& table = shipped().table;
    const std::vector<NameCase> cases = {
        {"minecraft:stone", Look::OpaqueGrey},
        {"minecraft:andesite", Look::OpaqueGrey},
        {"minecraft:water", Look::TranslucentBlue},
        {"minecraft:air", Look::Transparent},
        {"minecraft:cave_air", Look::Transparent},
        {"minecraft:barrier", Look::Transparent},
        {"minecraft:grass_block", Look::OpaqueGreen},
        {"minecraft:oak_leaves", Look::OpaqueGreen},
        {"minecraft:vine", Look::OpaqueGreen},
        {"minecraft:short_grass", Look::OpaqueGreen},
        {"minecraft:grass", Look::OpaqueGreen},        // short grass before 1.20.3
        {"minecraft:red_wool", Look::OpaqueRed},
        {"minecraft:red_bed", Look::OpaqueRed},        // drawn like its wool
        {"minecraft:snow", Look::OpaqueWhite},
        {"minecraft:deepslate", Look::OpaqueGrey},
        {"minecraft:grass_path", Look::Opaque},        // dirt path before 1.17
        {"minecraft:invisible_bedrock", Look::Transparent}, // Bedrock only
        {"minecraft:light_block_7", Look::Transparent},     // Bedrock only
        {"minecraft:flowing_water", Look::TranslucentBlue}, // Bedrock only
    };
    for (const NameCase& c : cases) {
        // Lookup takes two steps: the name gives an index and the index gives the colour. The
        // legacy test differs just in the first step, where a packed key replaces the name.
        RGBA color = table.colorAt(table.indexOfName(c.name));
        EXPECT_TRUE(looks(color, c.look)) << c.name << " is " << testing::PrintToString(color)
                                          << ", expected " << lookName(c.look);
    }
}

TEST(ShippedBlockColors, LegacyKeysLookRight) {
    const BlockColorTable& table = shipped().table;
    const std::vector<KeyCase> cases = {
        {legacyKey(0, 0), Look::Transparent},      // air
        {legacyKey(1, 0), Look::OpaqueGrey},       // stone
        {legacyKey(2, 0), Look::OpaqueGreen},      // grass block
        {legacyKey(8, 0), Look::TranslucentBlue},  // flowing water
        {legacyKey(9, 5), Look::TranslucentBlue},  // water of level 5
        {legacyKey(1, 7), Look::OpaqueGrey},       // no stone has data 7: the bare id's colour
        {legacyKey(18, 0), Look::OpaqueGreen},     // oak leaves
        {legacyKey(31, 1), Look::OpaqueGreen},     // tall grass
        {legacyKey(35, 14), Look::OpaqueRed},      // red wool
        {legacyKey(35, 0), Look::OpaqueWhite},     // white wool
        {legacyKey(166, 0), Look::Transparent},    // barrier
    };
    for (const KeyCase& c : cases) {
        RGBA color = table.colorAt(table.indexOfKey(c.key));
        // Unpacks the key again for the message, so 57379 is printed as 35:14.
        EXPECT_TRUE(looks(color, c.look)) << "key " << (c.key & 0xFFF) << ":" << (c.key >> 12) << " is "
                                          << testing::PrintToString(color) << ", expected " << lookName(c.look);
    }
}
