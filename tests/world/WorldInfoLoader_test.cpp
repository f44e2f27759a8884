/*
 * Loads world folders through loadWorldInfo and compares the summary (edition, name, seed, times,
 * version) and the chunk count of each dimension. Synthetic worlds are written byte by byte with
 * builders for region files, NBT and LevelDB tables, and real ones come from the test data folder.
 * Dimensions are reduced to a small comparable struct by dimensionsOf before they are compared.
 * Other tests cover the lookups between custom dimension names, ids and folders, which must agree
 * with what the loader lists.
 */
#include "world/WorldInfoLoader.h"

#include "common/Path.h"
#include "support/Deflate.h"
#include "support/LevelDbBuilder.h"
#include "support/NbtBuilder.h"
#include "support/RegionBuilder.h"
#include "support/TempFolder.h"
#include "world/DimensionCounts.h"
#include "world/Dimensions.h"
#include "world/WorldKind.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace Minecraft;
using LevelDB::EntryKind;

namespace fs = std::filesystem;

namespace {

// The build must define this macro as a string that names the folder of sample worlds.
const std::string testData = CARTOLUX_TEST_DATA;

// Holds just the fields the tests compare; the defaulted equality lets matchers and EXPECT_EQ work
// on whole lists.
struct Dimension {
    std::string name;
    std::int32_t id;
    std::int64_t chunkCount;
    bool operator==(const Dimension&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Dimension. Without it a failure would print raw bytes.
void PrintTo(const Dimension& d, std::ostream* out) { *out << "{" << d.name << ", " << d.id << ", " << d.chunkCount << "}"; }

// Keeps the order of info.dimensions, which some tests check and others deliberately ignore.
std::vector<Dimension> dimensionsOf(const WorldInfo& info) {
    std::vector<Dimension> result;
    for (const DimensionInfo& d : info.dimensions) result.push_back({d.name, d.id, d.chunkCount});
    return result;
}

// A region file whose header lists `count` chunks.
std::vector<std::uint8_t> regionWithChunks(int count) {
    // A count of 0 leaves the list empty and gives a region file without chunks, which the test of
    // left-out dimensions relies on.
    std::vector<RegionRecord> records;
    for (int i = 0; i < count; ++i) records.push_back({i, 3, {10, 0, 0, 0}});
    return buildRegionFile(records);
}

class WorldInfoLoaderTest : public TempFolderTest {
protected:
    // Creates the folder before writing into it. Calling it again with another name adds a second
    // region file to the same dimension, as the bare region test does.
    void region(const std::string& regionFolder, int chunks, const std::string& name = "r.0.0.mca") {
        folder(regionFolder);
        writeFile(fs::path(path(joinPath(regionFolder, name))), regionWithChunks(chunks));
    }
    void copyFromTestData(const std::string& from, const std::string& to) {
        // The copy does not create missing parents of its target, so they are made first. The
        // recursive option matters for whole folders and does no harm for a single file.
        fs::create_directories(fs::path(path(to)).parent_path());
        fs::copy(joinPath(testData, from), path(to), fs::copy_options::recursive);
    }
};

TEST_F(WorldInfoLoaderTest, RealJavaWorldGivesItsSummaryAndDimensions) {
    copyFromTestData("level/java-1.17.1.dat", "w/level.dat");
    copyFromTestData("region/1.17.1", "w/region");
    auto info = loadWorldInfo(path("w"));
    EXPECT_EQ(info->edition, JavaWorld);
    EXPECT_EQ(info->name, "1.17.1");
    EXPECT_EQ(info->seed, -8047332492303886382LL);
    EXPECT_EQ(info->time, 108);
    EXPECT_EQ(info->dayTime, 108);
    EXPECT_EQ(info->version, "1.17.1");
    // ElementsAre allows no further entry, so a dimension without chunks must not show up beside
    // the Overworld.
    EXPECT_THAT(dimensionsOf(*info), ::testing::ElementsAre(Dimension{"Overworld", 0, 7}));
}

TEST_F(WorldInfoLoaderTest, JavaDimensionsAreNamedByTheirJavaIdsAndEmptyOnesLeftOut) {
    region("w/region", 3);
    region("w/DIM-1/region", 2);
    region("w/DIM1/region", 1);
    region("w/DIM7/region", 4);
    region("w/DIM9/region", 0);
    // Its 8 chunks must neither replace nor join the single chunk of DIM1: The End is expected
    // with 1, not 8 or 9.
    region("w/DIM1_old/region", 8); // the same id: DIM1 is its folder
    auto info = loadWorldInfo(path("w"));
    EXPECT_EQ(info->edition, NoWorld); // no level.dat, but the dimensions are listed
    EXPECT_EQ(info->name, "");
    // DIM folders arrive in the order in which the file system lists them, so no order is
    // demanded. DIM9 has a region file but no chunks and is missing from the list.
    EXPECT_THAT(dimensionsOf(*info),
                ::testing::UnorderedElementsAre(Dimension{"Overworld", 0, 3}, Dimension{"Nether", -1, 2},
                                                Dimension{"The End", 1, 1}, Dimension{"DIM7", 7, 4}));
}

TEST_F(WorldInfoLoaderTest, DataPackDimensionsAreListedUnderTheirNamespacedNames) {
    region("w/dimensions/minecraft/overworld/region", 5);
    region("w/dimensions/twilightforest/twilightforest/region", 2);
    region("w/dimensions/mypack/sky/region", 1);
    // Without a region folder inside, this one must not become a fourth dimension.
    folder("w/dimensions/mypack/no_region");
    auto info = loadWorldInfo(path("w"));
    std::vector<Dimension> dimensions = dimensionsOf(*info);
    ASSERT_EQ(dimensions.size(), 3u);
    // The Overworld leads and the custom dimensions follow by name, although twilightforest was
    // created before mypack.
    EXPECT_EQ(dimensions[0], (Dimension{"Overworld", 0, 5}));
    EXPECT_EQ(dimensions[1].name, "mypack:sky");
    EXPECT_EQ(dimensions[2].name, "twilightforest:twilightforest");
    for (const Dimension& custom : {dimensions[1], dimensions[2]}) {
        // Follows each custom dimension round the lookups: its id lies in the custom range, the
        // name finds the id, the id gives back the name and leads to a region folder, and counting
        // that folder gives the listed number of chunks.
        EXPECT_GE(custom.id, customDimensionIdBase);
        EXPECT_EQ(findDimension(path("w"), custom.name), custom.id);
        EXPECT_EQ(javaDimensionName(path("w"), custom.id), custom.name);
        EXPECT_THAT(dimensionFolder(path("w"), custom.id), ::testing::EndsWith("region"));
        EXPECT_EQ(countRegionChunks(dimensionFolder(path("w"), custom.id)), custom.chunkCount);
    }
    // The same world gives the same ids again.
    EXPECT_EQ(dimensionsOf(*loadWorldInfo(path("w"))), dimensions);
}

TEST_F(WorldInfoLoaderTest, CustomDimensionIdsStayClearOfDimFolders) {
    region("a/dimensions/mod/place/region", 1);
    // World "a" only serves to learn which id mod:place gets when nothing stands in its way.
    const int id = customDimensions(path("a")).at(0).id;
    region("b/dimensions/mod/place/region", 1);
    // World "b" has the same custom dimension, but a classic DIM folder already uses that id.
    region("b/DIM" + std::to_string(id) + "/region", 1);
    const std::vector<CustomDimension> moved = customDimensions(path("b"));
    ASSERT_EQ(moved.size(), 1u);
    // The custom dimension has to move to another id, while the old number keeps leading to the
    // DIM folder. If both shared it, one of them could not be reached.
    EXPECT_NE(moved[0].id, id);
    EXPECT_EQ(dimensionFolder(path("b"), id), path("b/DIM" + std::to_string(id) + "/region"));
}

TEST_F(WorldInfoLoaderTest, FindDimensionTakesNumbersAndNamespacedNames) {
    region("w/region", 1);
    // Numbers and minecraft names resolve without a folder of that dimension; only w/region exists
    // here. Another namespaced name must match a dimension on disk, or the result is nullopt.
    EXPECT_EQ(findDimension(path("w"), "-1"), -1);
    EXPECT_EQ(findDimension(path("w"), "7"), 7);
    EXPECT_EQ(findDimension(path("w"), "minecraft:the_end"), 1);
    EXPECT_EQ(findDimension(path("w"), "minecraft:the_nether"), -1);
    EXPECT_EQ(findDimension(path("w"), "nowhere:at_all"), std::nullopt);
    // The whole text must be a number, unlike a folder name, where DIM1_old still gives 1.
    EXPECT_EQ(findDimension(path("w"), "1x"), std::nullopt);
}

// Encodes first and compresses afterwards, giving the form in which the loader reads level.dat and
// world_gen_settings.dat.
std::vector<std::uint8_t> gzipNbt(const NbtNode& root) { return deflateBytes(encodeNbt(root), 31); }

TEST_F(WorldInfoLoaderTest, WithoutASeedInLevelDatTheWorldGenSettingsGiveIt) {
    region("w/dimensions/minecraft/overworld/region", 1);
    // The Data compound has a name and a time but no seed, so the loader must look further.
    writeFile(fs::path(path("w/level.dat")),
              gzipNbt(nbtCompound({{"Data", nbtCompound({{"LevelName", nbtString("new")}, {"Time", nbtLong(5)}})}})));
    folder("w/dimensions/minecraft/overworld/data/minecraft");
    // Two entries are called seed: the one nested in dimensions is 1, the one directly in data is
    // -1234567890123. Only the latter is the world's, so a search that stops at the first match at
    // any depth would fail.
    writeFile(fs::path(path("w/dimensions/minecraft/overworld/data/minecraft/world_gen_settings.dat")),
              gzipNbt(nbtCompound({{"DataVersion", nbtInt(4790)},
                                   {"data", nbtCompound({{"dimensions", nbtCompound({{"seed", nbtLong(1)}})},
                                                         {"seed", nbtLong(-1234567890123LL)}})}})));
    auto info = loadWorldInfo(path("w"));
    EXPECT_EQ(info->name, "new");
    EXPECT_EQ(info->seed, -1234567890123LL);
}

TEST_F(WorldInfoLoaderTest, ADamagedWorldGenSettingsFileLeavesTheSeedAtZero) {
    region("w/dimensions/minecraft/overworld/region", 1);
    file("w/dimensions/minecraft/overworld/data/minecraft/world_gen_settings.dat", "not gzip");
    // The damaged file costs only the seed; the load still returns a record.
    EXPECT_EQ(loadWorldInfo(path("w"))->seed, 0);
}

TEST_F(WorldInfoLoaderTest, BareRegionFolderIsOneUnnamedJavaDimension) {
    region("r", 6, "r.0.0.mca");
    region("r", 2, "r.-1.0.mca");
    auto info = loadWorldInfo(path("r"));
    EXPECT_EQ(info->edition, JavaWorld);
    EXPECT_EQ(info->name, "");
    // The chunks of both region files add up, 6 + 2 = 8, under id 0. The folder itself does not
    // tell which dimension it belongs to, so the name stays empty.
    EXPECT_THAT(dimensionsOf(*info), ::testing::ElementsAre(Dimension{"", 0, 8}));
}

TEST_F(WorldInfoLoaderTest, FoldersWithoutAWorldGiveAnEmptyRecord) {
    folder("empty");
    file("files/readme.txt", "hello");
    for (const std::string& folder : {path("empty"), path("files"), path("missing")}) {
        auto info = loadWorldInfo(folder);
        // Even a missing folder gives a record, not a null pointer; the following lines
        // dereference it, so the test stops here if there is none.
        ASSERT_TRUE(info);
        EXPECT_EQ(info->edition, NoWorld);
        EXPECT_TRUE(info->dimensions.empty());
    }
}

// One row of expectations per sample world; folder is the name below the bedrock test data and
// also labels the row in test output.
struct RealBedrockWorld {
    const char* folder;
    const char* name;
    std::int64_t seed;
    std::int64_t time;
    std::int64_t dayTime;
    const char* version;
    std::int64_t overworldChunks;
};

void PrintTo(const RealBedrockWorld& world, std::ostream* out) { *out << world.folder; }

class RealBedrockWorlds : public ::testing::TestWithParam<RealBedrockWorld> {};

// Chunk counts from an independent reader that resolves versions as LevelDB does.
TEST_P(RealBedrockWorlds, GiveTheirSummaryAndChunkCount) {
    const RealBedrockWorld& expected = GetParam();
    auto info = loadWorldInfo(joinPath(testData, "bedrock", expected.folder));
    EXPECT_EQ(info->edition, BedrockWorld);
    EXPECT_EQ(info->name, expected.name);
    EXPECT_EQ(info->seed, expected.seed);
    EXPECT_EQ(info->time, expected.time);
    EXPECT_EQ(info->dayTime, expected.dayTime);
    EXPECT_EQ(info->version, expected.version);
    EXPECT_THAT(dimensionsOf(*info), ::testing::ElementsAre(Dimension{"Overworld", 0, expected.overworldChunks}));

    // Opening the db folder directly leaves out level.dat, so the name is empty. The chunks are
    // read from the database itself, so the dimensions must be the same as for the whole world.
    auto bare = loadWorldInfo(joinPath(testData, "bedrock", expected.folder, "db"));
    EXPECT_EQ(bare->edition, BedrockWorld);
    EXPECT_EQ(bare->name, "");
    EXPECT_EQ(dimensionsOf(*bare), dimensionsOf(*info));
}

// The values are those stored in the worlds, not those their folder names suggest: the last one
// expects 1.17.40 although its folder says 1.18.0.
INSTANTIATE_TEST_SUITE_P(
    Corpus, RealBedrockWorlds,
    ::testing::Values(RealBedrockWorld{"1.17.40-caves-and-cliffs", "1.17.1 CNC", 430952359, 1391, 1391, "1.17.40", 138},
                      RealBedrockWorld{"1.18.0-superflat-logonly", "1.18 superflat", 1682762336, 320, 320, "1.18.0", 6},
                      RealBedrockWorld{"1.18.0-updated-superflat", "1.17 superflat", 1827962299, 906, 906, "1.17.40",
                                       72}));

// Builds a Bedrock chunk key: x and z as four bytes each, low byte first, then the dimension
// unless it is 0, then the tail with the record tag and, for tag 47, the sub-chunk index. The
// conversion to unsigned makes -1 come out as four 0xff bytes. Version key lengths: 9 bytes in the
// Overworld, 13 elsewhere.
std::string chunkKey(std::int32_t x, std::int32_t z, std::int32_t dimension, std::vector<std::uint8_t> tail) {
    std::string key;
    for (std::int32_t value : {x, z})
        for (int i = 0; i < 4; ++i) key.push_back(static_cast<char>(std::uint32_t(value) >> (8 * i)));
    if (dimension != 0)
        for (int i = 0; i < 4; ++i) key.push_back(static_cast<char>(std::uint32_t(dimension) >> (8 * i)));
    key.append(tail.begin(), tail.end());
    return key;
}

TEST_F(WorldInfoLoaderTest, BedrockChunksAreDistinctPositionsWithAVersionOrSubChunk) {
    const std::string v = "\x28";
    // The first table mixes what counts with what does not; the number after each key is its
    // sequence number. The two unrelated keys have the lengths of real version keys, 9 bytes for
    // Overworld and 13 for ~local_player, so length alone must not make a key a chunk: their last
    // bytes are letters, not tag 44 or 118.
    writeFile(fs::path(folder("db") + "/000005.ldb"),
              buildTable({
                  {chunkKey(0, 0, 0, {44}), 1, EntryKind::Value, v},        // counted once,
                  {chunkKey(0, 0, 0, {45}), 2, EntryKind::Value, "2d"},     // not per record
                  {chunkKey(0, 0, 0, {47, 0}), 3, EntryKind::Value, "s"},
                  {chunkKey(0, 0, 0, {47, 1}), 4, EntryKind::Value, "s"},
                  {chunkKey(1, 0, 0, {47, 0}), 5, EntryKind::Value, "s"},   // sub-chunk only
                  {chunkKey(2, 0, 0, {45}), 6, EntryKind::Value, "2d"},     // no version, no sub-chunk
                  {chunkKey(3, 0, 0, {44}), 7, EntryKind::Value, v},        // deleted in the log
                  {chunkKey(0, 0, 1, {118}), 8, EntryKind::Value, v},       // Nether, legacy version
                  {chunkKey(5, 5, 2, {47, 3}), 9, EntryKind::Value, "s"},   // The End
                  {"Overworld", 10, EntryKind::Value, "unrelated"},
                  {"~local_player", 11, EntryKind::Value, "unrelated"},
              }));
    // Sequence 20 repeats the version of chunk (0, 0), which must not count twice across tables.
    // Sequence 21 is a deletion that has to hide the older record of (4, 4).
    writeFile(fs::path(path("db/000007.ldb")),
              buildTable({{chunkKey(0, 0, 0, {44}), 20, EntryKind::Value, v},      // newer copy
                          {chunkKey(4, 4, 0, {44}), 21, EntryKind::Deletion, ""}})); // deleted chunk
    // The value that the deletion hides, with sequence 0. It sits in a table of its own, so the
    // two can only be matched by comparing across files.
    writeFile(fs::path(path("db/000004.ldb")), buildTable({{chunkKey(4, 4, 0, {44}), 0, EntryKind::Value, v}}));
    LogWriter log;
    // A batch numbers its operations from its start, so the deletion has sequence 30 and beats the
    // version of (3, 0) stored with 7. The put gets 31 and adds (-1, -1), a chunk that exists only
    // in the log.
    log.addRecord(writeBatch(30, {deleteOp(chunkKey(3, 0, 0, {44})), putOp(chunkKey(-1, -1, 0, {47, 2}), "s")}));
    writeFile(fs::path(path("db/000008.log")), log.bytes);

    // Pairs of dimension id and chunk count. The Overworld keeps (0, 0), (1, 0) and (-1, -1); (2,
    // 0) has neither version nor sub-chunk, and (3, 0) and (4, 4) are deleted.
    EXPECT_THAT(bedrockDimensions(path("db")),
                ::testing::ElementsAre(std::pair{0, 3}, std::pair{1, 1}, std::pair{2, 1}));
    auto info = loadWorldInfo(path("db"));
    // The loader passes on the same counts and names the ids the Bedrock way, with the Nether as 1
    // and The End as 2.
    EXPECT_THAT(dimensionsOf(*info), ::testing::ElementsAre(Dimension{"Overworld", 0, 3}, Dimension{"Nether", 1, 1},
                                                            Dimension{"The End", 2, 1}));
}

} // namespace
