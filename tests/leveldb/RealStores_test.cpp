// "db" folders written by the game (copied from public test worlds): every entry of every
// file is delivered, and versions resolve as LevelDB resolves them. The expected numbers
// come from an independent reader.
#include "leveldb/LevelReader.h"
#include "leveldb/LogReader.h"
#include "leveldb/StoreVersions.h"

#include "common/Path.h"

#include <gtest/gtest.h>

namespace {

// The expected counts for one file. Where the entries match the span of sequence numbers, no write
// is absent: 2173 to 2400 are 228 numbers and 228 entries.
struct RealFile {
    const char* world;
    const char* file;
    std::size_t entries;
    std::size_t deletions;
    std::uint64_t lowestSequence;
    std::uint64_t highestSequence;
};

// Names the case in the test output; without it GoogleTest would print the raw bytes of the
// struct.
void PrintTo(const RealFile& file, std::ostream* out) { *out << file.world << "/" << file.file; }

std::string dbFolder(const char* world) { return joinPath(std::string(CARTOLUX_TEST_DATA), "bedrock", world, "db"); }

class RealFiles : public ::testing::TestWithParam<RealFile> {};

TEST_P(RealFiles, DeliverEveryEntry) {
    const RealFile& expected = GetParam();
    LevelFile file(expected.file);
    file.open(dbFolder(expected.world));
    const std::vector<std::uint8_t> image = file.readAll();
    // A file that could not be opened also reads as empty, so this stops the test before an absent
    // file shows up as wrong counts.
    ASSERT_FALSE(image.empty());
    const bool isTable = std::string(expected.file).ends_with(".ldb");
    LevelDB::LevelReader tableReader;
    LevelDB::LogReader logReader;
    // Both readers exist and the reference picks one by the file's suffix. The cast gives the two
    // branches a common type, so the reference binds to the reader itself and not to a copy.
    LevelDB::Reader& reader = isTable ? static_cast<LevelDB::Reader&>(tableReader) : logReader;

    std::size_t entries = 0, deletions = 0;
    // The start values lie at the opposite ends, so the first entry replaces both.
    std::uint64_t lowest = UINT64_MAX, highest = 0;
    EXPECT_EQ(reader.readEntries(image, [&](const LevelDB::Entry& entry) {
        ++entries;
        if (entry.kind == LevelDB::EntryKind::Deletion) ++deletions;
        lowest = std::min(lowest, entry.sequence);
        highest = std::max(highest, entry.sequence);
    }), 0) << reader.error;
    EXPECT_EQ(entries, expected.entries);
    EXPECT_EQ(deletions, expected.deletions);
    EXPECT_EQ(lowest, expected.lowestSequence);
    EXPECT_EQ(highest, expected.highestSequence);
}

// The first log goes on at 2173, right after the table's 2172. 000009.ldb has 299 entries between
// 1 and 564, so a table need not hold an unbroken run of numbers.
INSTANTIATE_TEST_SUITE_P(
    Corpus, RealFiles,
    ::testing::Values(RealFile{"1.17.40-caves-and-cliffs", "000005.ldb", 2172, 543, 1, 2172},
                      RealFile{"1.17.40-caves-and-cliffs", "000004.log", 228, 97, 2173, 2400},
                      RealFile{"1.18.0-updated-superflat", "000009.ldb", 299, 0, 1, 564},
                      RealFile{"1.18.0-updated-superflat", "000011.log", 293, 230, 567, 859},
                      RealFile{"1.18.0-superflat-logonly", "000003.log", 45, 1, 1, 45}));

// keys counts the deleted keys as well; liveKeys leaves out those whose newest version is a
// deletion.
struct RealStore {
    const char* world;
    std::size_t keys;
    std::size_t liveKeys;
};

void PrintTo(const RealStore& store, std::ostream* out) { *out << store.world; }

class RealStores : public ::testing::TestWithParam<RealStore> {};

TEST_P(RealStores, ResolveToTheLiveKeysOfTheStore) {
    LevelDirectory directory(dbFolder(GetParam().world));
    std::vector<std::string> errors;
    // The empty filter lets all keys through.
    LevelDB::NewestVersions versions = LevelDB::collectNewestVersions(directory, {}, &errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(versions.keyCount(), GetParam().keys);
    std::size_t live = 0;
    versions.forEachLiveKey([&](VectorView, const LevelDB::Version&) { ++live; });
    EXPECT_EQ(live, GetParam().liveKeys);

    std::size_t delivered = 0;
    // The second pass opens the folder afresh. The versions refer to their files by position, so
    // both listings have to show the same files in the same order.
    LevelDirectory again(dbFolder(GetParam().world));
    LevelDB::forEachCurrentEntry(again, versions, [&](const LevelDB::Entry&) { ++delivered; }, &errors);
    // One delivery for each live key: older versions and deletions are left out, whichever file
    // holds them.
    EXPECT_EQ(delivered, GetParam().liveKeys);
}

// In the first store, the 2400 entries of its table and log come down to 2232 keys, of which 557
// are deleted and 1675 live.
INSTANTIATE_TEST_SUITE_P(Corpus, RealStores,
                         ::testing::Values(RealStore{"1.17.40-caves-and-cliffs", 2232, 1675},
                                           RealStore{"1.18.0-updated-superflat", 532, 315},
                                           RealStore{"1.18.0-superflat-logonly", 43, 42}));

} // namespace
