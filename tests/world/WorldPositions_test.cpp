/*
 * Checks how spawn points and player positions are read from Java and Bedrock worlds, some written
 * into a temporary folder by the test, some saved samples from the test data. Fixtures and
 * builders lay out level.dat, player files or a LevelDB table; a reader turns the folder into a
 * WorldPositions, and placed and spawnOf flatten that into values which gtest can compare and
 * print. Where records should be skipped, a LogCapture is opened before the read and its warnings
 * are counted afterwards.
 */
#include "world/BedrockPositions.h"
#include "world/JavaPositions.h"
#include "world/WorldPositions.h"

#include "support/Deflate.h"
#include "support/LevelDbBuilder.h"
#include "support/LogCapture.h"
#include "support/NbtBuilder.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

using namespace Minecraft;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

namespace {

const std::string testData = CARTOLUX_TEST_DATA;

// name, uuid, dimension, x, y, z: what a test compares.
struct Placed {
    std::string name;
    std::string uuid;
    std::int32_t dimension;
    double x, y, z;
    // Coordinates compare exactly, so expected values have to be the very doubles that the reader
    // yields; a NaN would never match.
    bool operator==(const Placed&) const = default;
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Placed; without it a failed comparison shows raw bytes.
void PrintTo(const Placed& p, std::ostream* out) {
    *out << "{" << p.name << ", " << p.uuid << ", " << p.dimension << ", " << p.x << ", " << p.y << ", " << p.z << "}";
}

std::vector<Placed> placed(const WorldPositions& positions) {
    std::vector<Placed> result;
    for (const PlayerPosition& p : positions.players)
        result.push_back({p.name, p.uuid, p.dimension, p.position.x, p.position.y, p.position.z});
    return result;
}

// An empty vector stands for no spawn, and otherwise the dimension comes first, as in {0, -64, 66,
// -80}, so one comparison covers both cases.
std::vector<double> spawnOf(const WorldPositions& positions) {
    if (!positions.spawn) return {};
    const SpawnPoint& s = *positions.spawn;
    return {double(s.dimension), s.position.x, s.position.y, s.position.z};
}

NbtNode doubles(double x, double y, double z) {
    return nbtList(NBT::TagType::Double, {nbtDouble(x), nbtDouble(y), nbtDouble(z)});
}

// 31 is zlib's 15 window bits plus 16, which selects a gzip wrapper.
std::vector<std::uint8_t> gzipNbt(const NbtNode& root) { return deflateBytes(encodeNbt(root), 31); }

std::size_t warningsAbout(const LogCapture& log, const std::string& text) {
    std::size_t count = 0;
    for (const std::string& line : log.lines())
        if (line.starts_with("[warning]") && line.find(text) != std::string::npos) ++count;
    return count;
}

// The world lies one level below "server", so that a test can put usercache.json beside the world
// folder.
class JavaPositionsTest : public TempFolderTest {
protected:
    void levelDat(const std::string& from) {
        // copy_file creates no missing folders, and it throws when the target exists, so a second
        // call needs the old tree removed first.
        folder("server/world");
        fs::copy_file(testData + "/level/" + from, path("server/world/level.dat"));
    }
    void playerFile(const std::string& uuid, std::vector<NbtMember> members) {
        folder("server/world/playerdata");
        writeFile(fs::path(path("server/world/playerdata/" + uuid + ".dat")), gzipNbt(nbtCompound(std::move(members))));
    }
    std::string world() const { return path("server/world"); }
};

} // namespace

// The spawn moved from SpawnX/Y/Z into a "spawn" compound in 26.x; 1.8 keeps the single
// player in level.dat, named by its uuid when no user cache is there.
TEST_F(JavaPositionsTest, ReadsTheSpawnOfEveryLevelDatLayout) {
    struct Case {
        const char* file;
        std::vector<double> spawn;
        std::vector<Placed> players;
    };
    const Case cases[] = {
        {"java-1.21.1.dat", {0, -64, 66, -80}, {}},
        {"java-26.1.2.dat", {0, -121, 63, 130}, {}},
        {"java-1.8.dat",
         {0, 96, 64, 256},
         {{"a1f04ccd-e535-4a34-ae5f-b05084e5888f", "a1f04ccd-e535-4a34-ae5f-b05084e5888f", 0, 118.52281605218809, 73.0,
           241.68526305033492}}},
    };
    for (const Case& c : cases) {
        fs::remove_all(root() / "server");
        levelDat(c.file);
        const WorldPositions positions = readJavaPositions(world());
        EXPECT_EQ(spawnOf(positions), c.spawn) << c.file;
        EXPECT_EQ(placed(positions), c.players) << c.file;
    }
}

TEST_F(JavaPositionsTest, ReadsPlayerFilesWithNamesFromTheServersUserCache) {
    levelDat("java-1.21.1.dat");
    const std::string alex = "0c4f7a3e-5b1d-4d8e-9a2b-3c4d5e6f7a8b";
    const std::string steve = "8667ba71-b85a-4004-af54-457a9734eed7";
    const std::string old = "11111111-2222-3333-4444-555555555555";
    const std::string modded = "22222222-2222-3333-4444-555555555555";
    playerFile(alex, {{"Pos", doubles(10.5, 70, -20.25)}, {"Dimension", nbtString("minecraft:the_nether")}});
    playerFile(steve, {{"Pos", doubles(-1000, 64, 3000)}, {"Dimension", nbtString("minecraft:overworld")}});
    playerFile(old, {{"Pos", doubles(1, 2, 3)}, {"Dimension", nbtInt(1)}});
    playerFile(modded, {{"Pos", doubles(1, 2, 3)}, {"Dimension", nbtString("somemod:nowhere")}});
    // The stray 7 is no object and must not cost the names read before it. The cache leaves out
    // the old player, whose uuid then serves as the name.
    file("server/usercache.json", R"([{"name": "Alex", "uuid": ")" + alex +
                                      R"(", "expiresOn": "x"}, {"name": "Steve", "uuid": ")" + steve + R"("}, 7])");
    LogCapture log;
    // Players come in uuid order, 0c4f, 1111, 8667; ordering by name would put the one named by
    // digits before Alex.
    EXPECT_THAT(placed(readJavaPositions(world())),
                ElementsAre(Placed{"Alex", alex, -1, 10.5, 70, -20.25}, Placed{old, old, 1, 1, 2, 3},
                            Placed{"Steve", steve, 0, -1000, 64, 3000}));
    EXPECT_EQ(warningsAbout(log, modded), 1u) << "a player in a dimension the world lacks is skipped";
}

TEST_F(JavaPositionsTest, SkipsDamagedPlayerFilesAndUnusablePositionsWithOneWarningEach) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    playerFile("a-nan", {{"Pos", doubles(nan, 64, 0)}});
    playerFile("b-infinite", {{"Pos", doubles(0, 64, -infinity)}});
    // Finite, so a check for NaN and infinity alone would let it through; it takes a limit on the
    // coordinate's size to reject it.
    playerFile("c-far", {{"Pos", doubles(4e7, 64, 0)}});
    playerFile("d-two", {{"Pos", nbtList(NBT::TagType::Double, {nbtDouble(1), nbtDouble(2)})}});
    playerFile("e-none", {{"Health", nbtFloat(20)}});
    playerFile("f-good", {{"Pos", doubles(5, 6, 7)}});
    file("server/world/playerdata/g-garbage.dat", "not gzip at all");
    // The length keeps the final zero byte, which a plain C string would lose. These four bytes
    // begin a gzip header, whose fixed part takes ten, so the file ends inside it.
    file("server/world/playerdata/h-cut.dat", std::string("\x1f\x8b\x08\x00", 4));
    file("server/world/playerdata/f-good.dat_old", "older copy, ignored");
    // A broken cache costs one warning and the names, not the players: f-good appears under its
    // file stem, and in dimension 0 as it has no "Dimension" tag.
    file("server/usercache.json", "{ not json");
    LogCapture log;
    EXPECT_THAT(placed(readJavaPositions(world())), ElementsAre(Placed{"f-good", "f-good", 0, 5, 6, 7}));
    for (const char* skipped : {"a-nan", "b-infinite", "c-far", "d-two", "e-none", "g-garbage", "h-cut"})
        EXPECT_EQ(warningsAbout(log, skipped), 1u) << skipped;
    EXPECT_EQ(warningsAbout(log, "usercache.json"), 1u);
}

TEST_F(JavaPositionsTest, AWorldWithoutFilesHasNoPositions) {
    const WorldPositions positions = readJavaPositions(path("missing"));
    EXPECT_FALSE(positions.spawn);
    EXPECT_THAT(positions.players, IsEmpty());
}

namespace {

// Bedrock records differ from the Java player files above: little-endian, with floats for "Pos"
// and a number for the dimension. Tests use values such as -8.5 and 2.25, which a float holds
// exactly, so they compare equal after widening to double.
std::string bedrockPlayer(float x, float y, float z, std::int32_t dimension) {
    const std::vector<std::uint8_t> bytes = encodeNbt(
        nbtCompound({{"DimensionId", nbtInt(dimension)},
                     {"Pos", nbtList(NBT::TagType::Float, {nbtFloat(x), nbtFloat(y), nbtFloat(z)})}}),
        NBT::Endian::Little);
    return {bytes.begin(), bytes.end()};
}

} // namespace

class BedrockPositionsTest : public TempFolderTest {};

// The local player in the overworld, a server player in the nether, one whose newer
// version was deleted, one that does not parse and one outside the coordinate range,
// among other records; one entry per table block, so that every block the reader passes
// over is one without a player record.
TEST_F(BedrockPositionsTest, ReadsTheSpawnAndThePlayerRecordsOfTheStore) {
    folder("w/db");
    writeFile(fs::path(path("w/level.dat")),
              encodeBedrockLevelDat(nbtCompound(
                  {{"LevelName", nbtString("x")}, {"SpawnX", nbtInt(12)}, {"SpawnY", nbtInt(32767)}, {"SpawnZ", nbtInt(-40)}})));
    // The key holds zero bytes, so its length is given; a C string would end after the first byte.
    const std::string chunkKey("\x01\x00\x00\x00\x02\x00\x00\x00\x2f\x00", 10);
    // 0x90 is above '~' (0x7e) when bytes compare unsigned, so this key sorts after
    // "~local_player" and leaves a record behind the last player.
    const std::string highChunkKey("\x90\xff\xff\xff\x02\x00\x00\x00\x2c", 9);
    // Entries stand in LevelDB's order: keys ascending by byte, and for equal keys the higher
    // sequence number first. So the deletion of player_server_gone, number 4, precedes its value,
    // number 2, and hides it.
    writeFile(fs::path(path("w/db/000005.ldb")),
              buildTable({{chunkKey, 1, LevelDB::EntryKind::Value, "chunk"},
                          {"BiomeData", 1, LevelDB::EntryKind::Value, "biomes"},
                          {"player_server_5e1f-aa", 3, LevelDB::EntryKind::Value, bedrockPlayer(-8.5f, 40, 99, 1)},
                          {"player_server_gone", 4, LevelDB::EntryKind::Deletion, ""},
                          {"player_server_gone", 2, LevelDB::EntryKind::Value, bedrockPlayer(0, 0, 0, 0)},
                          {"player_server_junk", 5, LevelDB::EntryKind::Value, "\x0a\x00"},
                          {"player_server_wide", 6, LevelDB::EntryKind::Value, bedrockPlayer(0, 64, 1e9f, 0)},
                          {"portals", 1, LevelDB::EntryKind::Value, "portals"},
                          {"~local_player", 7, LevelDB::EntryKind::Value, bedrockPlayer(1.5f, 70, 2.25f, 0)},
                          {highChunkKey, 1, LevelDB::EntryKind::Value, "chunk"}},
                         {.entriesPerBlock = 1}));
    LogCapture log;
    const WorldPositions positions = readBedrockPositions(path("w"));
    EXPECT_EQ(spawnOf(positions), (std::vector<double>{0, 12, 32767, -40}));
    // The part of the key after "player_server_" serves as both name and uuid; the local player
    // has a fixed name and an empty uuid.
    EXPECT_THAT(placed(positions), ElementsAre(Placed{"5e1f-aa", "5e1f-aa", 1, -8.5, 40, 99},
                                               Placed{"Local player", "", 0, 1.5, 70, 2.25}));
    EXPECT_EQ(warningsAbout(log, "player_server_junk"), 1u);
    EXPECT_EQ(warningsAbout(log, "player_server_wide"), 1u);
}

TEST_F(BedrockPositionsTest, AWorldWithoutLevelDatOrStoreHasNoPositions) {
    folder("w/db");
    file("w/level.dat", "short");
    const WorldPositions positions = readWorldPositions(path("w"));
    EXPECT_FALSE(positions.spawn);
    EXPECT_THAT(positions.players, IsEmpty());
}

// A world the game saved: a spawn left "on the ground" and the local player.
TEST(WorldPositions, ARealBedrockWorldHasItsSpawnAndLocalPlayer) {
    const WorldPositions positions = readWorldPositions(testData + "/bedrock/1.18.0-updated-superflat");
    EXPECT_EQ(spawnOf(positions), (std::vector<double>{0, 0, 32767, 0}));
    // ASSERT stops the test here, as players[0] below would be out of bounds on an empty list.
    ASSERT_EQ(positions.players.size(), 1u);
    EXPECT_EQ(positions.players[0].name, "Local player");
    EXPECT_EQ(positions.players[0].dimension, 0);
}
