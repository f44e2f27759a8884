// Region files written by the game, from several eras of the chunk format.

#include "anvil/ChunkCompression.h"
#include "anvil/RegionDirectory.h"
#include "anvil/RegionFileName.h"
#include "common/FileSlots.h"
#include "common/Path.h"
#include "nbt/Parser.h"
#include "support/Deflate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

namespace {

std::string dataFolder(const char* world) { return joinPath(std::string(CARTOLUX_TEST_DATA), "region", world); }

// What walk counts over one folder. A record that cannot be read, inflated or parsed to its end
// adds to chunks but not to decoded, so the two are equal just when nothing was lost.
struct RegionTally {
    int regions = 0;
    int chunks = 0;          // from the headers
    int decoded = 0;         // records that inflate and parse whole
    std::set<std::int32_t> dataVersions;
};

// Finds DataVersion without building a chunk. The handler returns false for the unnamed root and
// for "Level" so that the parser goes on into them, and true for other tags. The version stays 0
// when the tag is never met, which is what the 1.8 world expects. The parser's own return value
// goes out through result, for walk to judge.
std::int32_t probeDataVersion(const std::vector<std::uint8_t>& document, std::int64_t& result) {
    std::int32_t dataVersion = 0;
    NBT::Parser parser;
    result = parser.parse(document, [&](const NBT::Tag& tag) {
        if (tag.isNamed("") || tag.isNamed("Level")) return false;
        if (tag.isNamed("DataVersion")) dataVersion = tag.get<std::int32_t>();
        return true;
    }, {}, NBT::Endian::Big);
    return dataVersion;
}

// Takes each region file of the folder through the whole chain: header, stored record, inflated
// document, parsed tags. A failure at one step skips that record and the walk goes on with the
// next.
RegionTally walk(const std::string& folder) {
    RegionTally tally;
    RegionDirectory directory(folder);
    for (const auto& region : directory) {
        ++tally.regions;
        tally.chunks += region->chunkCount;
        // hold and release must stay paired around the records. The continue statements below
        // leave a record but not the region, so release is still reached, and the tests compare
        // the free file slots before and after to catch a slot that was not given back.
        region->hold();
        for (const auto& entry : *region) {
            auto chunk = region->readChunk(entry);
            if (!chunk) continue;
            std::vector<std::uint8_t> document;
            if (decompressChunk(*chunk, document) != ChunkDecompression::Done) continue;
            std::int64_t result;
            std::int32_t dataVersion = probeDataVersion(document, result);
            // The parser has to consume the document to its last byte. An error, an early stop or
            // bytes left over give another number, and the record is not counted as decoded.
            if (result != static_cast<std::int64_t>(document.size())) continue;
            ++tally.decoded;
            tally.dataVersions.insert(dataVersion);
        }
        region->release();
    }
    return tally;
}

// The chunks value serves twice: as the number of records the headers list and as the number that
// must decode.
struct WorldCase {
    const char* world;
    int regions;
    int chunks;
    std::set<std::int32_t> dataVersions;
};

class RealRegionFiles : public testing::TestWithParam<WorldCase> {};

TEST_P(RealRegionFiles, EveryRecordDecodes) {
    // Taken before the walk, so that the last check can tell whether the walk returned every file
    // slot it used.
    int slots = availableFileSlots();
    auto tally = walk(dataFolder(GetParam().world));
    EXPECT_EQ(tally.regions, GetParam().regions);
    EXPECT_EQ(tally.chunks, GetParam().chunks);
    EXPECT_EQ(tally.decoded, GetParam().chunks);
    EXPECT_EQ(tally.dataVersions, GetParam().dataVersions);
    EXPECT_EQ(availableFileSlots(), slots);
}

INSTANTIATE_TEST_SUITE_P(RegionFiles, RealRegionFiles, testing::Values(
    WorldCase{"1.8", 1, 183, {0}},                  // before DataVersion existed
    WorldCase{"1.17.1", 2, 7, {2730}},              // one of the files is empty
    WorldCase{"1.18-pre8", 1, 14, {2855}},
    WorldCase{"26.1.2", 1, 45, {4790}}));           // last sector not padded

// Damaged copies of a real file: cut, zeroed and scrambled. Nothing may crash or read
// outside a buffer (the sanitizer build checks), and no more records decode than the
// header lists.
TEST(RegionFiles, DamagedCopiesAreReadSafely) {
    auto original = joinPath(dataFolder("1.17.1"), "r.-2.0.mca");
    std::vector<std::uint8_t> file;
    {
        std::ifstream in(original, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The size is 9 sectors of 4096 bytes: two of header and seven of records. The cuts and the
    // offset 8192 below rest on this, so another file in its place would need new numbers.
    ASSERT_EQ(file.size(), 36864u);
    std::vector<std::vector<std::uint8_t>> variants;
    // The cuts fall inside the first header sector, just before the end of each one, exactly after
    // the header, five bytes into the record area, in the midst of the records, and one byte short
    // of the whole file.
    for (std::size_t cut : {1u, 4095u, 8191u, 8192u, 8197u, 12000u, 20000u, 36863u})
        variants.emplace_back(file.begin(), file.begin() + cut);
    auto zeroed = file;
    // The header stays intact and goes on listing records, but each of them now points at zeros.
    std::fill(zeroed.begin() + 8192, zeroed.end(), 0);
    variants.push_back(zeroed);
    // A fixed seed makes the damage the same in every run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        auto scrambled = file;
        // Even rounds spare the 8192 header bytes, so the records are still found and their
        // contents are what is damaged. Odd rounds may hit the header too, giving wrong offsets
        // and lengths.
        std::size_t from = round % 2 ? 0 : 8192;
        for (int i = 0; i < 40; ++i) scrambled[from + random() % (scrambled.size() - from)] = static_cast<std::uint8_t>(random());
        variants.push_back(scrambled);
    }
    std::vector<std::uint8_t> noise(file.size());
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
    variants.push_back(noise);

    int slots = availableFileSlots();
    for (const auto& variant : variants) {
        TempFolder folder;
        // The name has to be a proper region file name for the directory walk to pick the file up.
        // A new folder for each variant keeps the tally to that one file.
        writeFile(folder.path(regionFileName(-2, 0)), variant);
        auto tally = walk(folder.root().string());
        // An exact count would depend on which bytes were hit, so just the upper bound is checked.
        EXPECT_LE(tally.decoded, tally.chunks);
    }
    EXPECT_EQ(availableFileSlots(), slots);
}

// When the shared corpus of real worlds sits beside the repository, every region file of
// every era in it is walked as well.
TEST(RegionFiles, WholeCorpusWhenPresent) {
    // The path climbs three levels from the test data before it goes down into the shared folder.
    // If the folder is absent the test is reported as skipped, not as passed.
    auto corpus = std::filesystem::path(CARTOLUX_TEST_DATA) / ".." / ".." / ".." / "shared" / "corpus" / "java";
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    struct Expected {
        const char* folder;
        int chunks;
    };
    for (auto expected : {Expected{"1.8/region", 183}, Expected{"1.12.2/region", 103}, Expected{"1.12.2-debug/region", 169},
                          Expected{"1.12.2-forge/DIM7/region", 104}, Expected{"1.13.2/region", 147},
                          Expected{"1.14.4/region", 199}, Expected{"1.15.2/region", 199}, Expected{"1.16.2/region", 292},
                          Expected{"1.17.1/region", 224}, Expected{"1.18-pre8/region", 415},
                          Expected{"1.21.1-paper/world/region", 342}, Expected{"1.21.1-paper/world_nether/DIM-1/region", 225},
                          Expected{"26.1.2-paper/world/dimensions/minecraft/overworld/region", 123}}) {
        auto tally = walk((corpus / expected.folder).string());
        // The folder name is added to both messages because one test covers all the worlds, and
        // EXPECT lets the later worlds be walked after a mismatch.
        EXPECT_EQ(tally.chunks, expected.chunks) << expected.folder;
        EXPECT_EQ(tally.decoded, expected.chunks) << expected.folder;
    }
}

} // namespace
