// Shaded relief on whole Bedrock maps: the stone staircase of support/Staircase.h, stored
// in one table, must be shaded by exactly the slope of each column, and its region pictures
// laid side by side must equal the whole image.

#include "bedrock/Worker.h"

#include "render/Relief.h"
#include "support/LevelDbBuilder.h"
#include "support/LogCapture.h"
#include "support/PngReader.h"
#include "support/RGBAPrinter.h"
#include "support/ShippedColors.h"
#include "support/Staircase.h"
#include "support/SubChunkRecords.h"
#include "support/TempFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using namespace staircase;

std::string text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// The height record (tag 43, heights counted from -64) and sub-chunk 0 of a chunk.
std::vector<TableEntry> staircaseChunk(int chunkX, int chunkZ) {
    std::vector<std::int16_t> heights(256);
    std::vector<std::uint16_t> blocks(4096, 0);
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x) {
            const int top = groundHeight(chunkX * 16 + x, chunkZ * 16 + z);
            // The stored number is one above the top block, counted from -64: a top at 3 gives 3 +
            // 1 + 64 = 68. Heights run x first within z, unlike the blocks below.
            heights[static_cast<std::size_t>(z * 16 + x)] = static_cast<std::int16_t>(top + 1 + 64);
            // This works for tops from 0 to 15. With y at 16 the index would run into the next
            // column, as the chunk has no second section.
            for (int y = 0; y <= top; ++y) blocks[static_cast<std::size_t>(x * 256 + z * 16 + y)] = 1;
        }
    const Bytes section = subChunkV9(0, {paletteLayer(1, blocks, {{"minecraft:air", {}}, {"minecraft:stone", {}}})});
    return {{recordKey(chunkX, chunkZ, 43), 1, LevelDB::EntryKind::Value, text(heightRecord(heights))},
            {recordKey(chunkX, chunkZ, 47, 0), 1, LevelDB::EntryKind::Value, text(section)}};
}

void writeStaircaseDb(const TempFolder& folder) {
    std::vector<TableEntry> entries;
    // Chunks -2 to 1 cover blocks -32 to 31, so the staircase crosses the corner where four
    // regions meet.
    for (int chunkZ = -2; chunkZ <= 1; ++chunkZ)
        for (int chunkX = -2; chunkX <= 1; ++chunkX)
            if (chunkPresent(chunkX, chunkZ)) {
                auto chunk = staircaseChunk(chunkX, chunkZ);
                entries.insert(entries.end(), chunk.begin(), chunk.end());
            }
    // A table needs its keys in ascending byte order, which the loops do not give: x -1 is stored
    // as FF FF FF FF and sorts after x 0.
    std::sort(entries.begin(), entries.end(), [](const TableEntry& a, const TableEntry& b) { return a.userKey < b.userKey; });
    const Bytes table = buildTable(entries, {.compression = 4});
    std::ofstream file(folder.folder("db") + "/000005.ldb", std::ios::binary);
    file.write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
}

// Runs the worker once on the database. The output is a file for the type "image" and a folder for
// "map".
void render(const TempFolder& folder, const std::string& output, const std::string& type, bool relief) {
    Options options;
    options["threads"] = 2;
    options["imageType"] = type;
    options["colors"] = shippedColorFile();
    // The option is left unset for a flat picture, so that run also covers the default.
    if (relief) options["relief"] = true;
    // The worker receives the address of this flag, so the flag is declared first and outlives it.
    std::atomic<bool> running = false;
    LogCapture quiet;
    bedrock::Worker worker(&running, options);
    worker.run(folder.path("db"), output, 0);
    EXPECT_TRUE(worker.stats.failureCounts().empty());
}

} // namespace

TEST(BedrockRelief, EveryPixelIsShadedByItsSlopeWithoutSeams) {
    TempFolder folder;
    writeStaircaseDb(folder);
    // The flat picture supplies the unshaded colours from which the expected relief is worked out.
    render(folder, folder.path("flat.png"), "image", false);
    render(folder, folder.path("relief.png"), "image", true);
    render(folder, folder.folder("map"), "map", true);
    const DecodedPng without = readPng(folder.path("flat.png"));
    const DecodedPng with = readPng(folder.path("relief.png"));
    ASSERT_TRUE(without.ok && with.ok);
    // Two regions of 512 blocks lie side by side, so the whole picture is 1024 wide.
    ASSERT_EQ(with.width, 1024u);
    // An opaque pixel at the origin shows that something was drawn; two blank pictures would
    // otherwise have little to disagree about.
    ASSERT_EQ(wholeAt(without, 0, 0).a, 255);
    // Counts each differing pixel, but reports the first five in detail, to keep a broad failure
    // readable.
    int mismatches = 0;
    for (int z = lowest; z <= highest; ++z)
        for (int x = lowest; x <= highest; ++x) {
            const int s = slopeAt(x, z, [](int h) { return h; });
            // Shading is expected where a block exists; elsewhere the pixel must stay the empty
            // RGBA, even next to a step.
            const RGBA expected = blockPresent(x, z) ? shade(wholeAt(without, x, z), s) : RGBA{};
            if (wholeAt(with, x, z) != expected && ++mismatches <= 5)
                ADD_FAILURE() << "block " << x << " " << z << ": " << ::testing::PrintToString(wholeAt(with, x, z))
                              << " instead of " << ::testing::PrintToString(expected);
        }
    EXPECT_EQ(mismatches, 0);
    // Guards against a shade that changes nothing, with which the comparison above would pass on
    // two equal pictures.
    EXPECT_NE(wholeAt(with, 8, 3), wholeAt(without, 8, 3)) << "a step up";
    for (int regionZ = -1; regionZ <= 0; ++regionZ)
        for (int regionX = -1; regionX <= 0; ++regionX) {
            // Region -1 begins at pixel 0 of the whole picture and region 0 at pixel 512, hence
            // the + 1 in the offsets. Equal pixels along the tile edges prove that slopes take
            // their neighbours from the next region.
            const DecodedPng tile = readPng(folder.path(fmt::format("map/r.{}.{}.png", regionX, regionZ)));
            ASSERT_TRUE(tile.ok) << regionX << " " << regionZ;
            for (int z = 0; z < 512; ++z)
                for (int x = 0; x < 512; ++x)
                    ASSERT_EQ(tile.at(x, z), with.at(x + (regionX + 1) * 512, z + (regionZ + 1) * 512))
                        << "region " << regionX << " " << regionZ << " pixel " << x << " " << z;
        }
}
