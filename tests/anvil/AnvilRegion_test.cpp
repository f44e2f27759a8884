/*
 * Exercises region reading on real files in temporary folders: a builder makes the bytes, a test
 * may damage or cut them, and an AnvilRegion or RegionDirectory reads them back. Covered are the
 * header, records that point outside the file, the sharing of one body between records, the close
 * that waits for a loader, and the walk over a folder. Several tests note the free file slots
 * first and compare them afterwards, so a file left open shows as a missing slot.
 */
#include "anvil/AnvilRegion.h"

#include "anvil/RegionDirectory.h"
#include "anvil/RegionFileName.h"
#include "common/FileSlots.h"
#include "support/Deflate.h"
#include "support/RegionBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Byte i is seed + 7 * i, cut to 8 bits. As 7 is odd, the pattern repeats only after 256 bytes, so
// a record cut a few bytes off does not compare equal.
std::vector<std::uint8_t> payload(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

// A region file in a temporary folder.
struct RegionFixture {
    TempFolder folder;
    // Returns the folder and not the file, because open() takes a folder and finds the file by the
    // region's own coordinates.
    std::string write(int x, int z, const std::vector<std::uint8_t>& bytes) {
        writeFile(folder.path(regionFileName(x, z)), bytes);
        return folder.root().string();
    }
};

TEST(AnvilRegion, ReadsHeaderAndCutsRecords) {
    RegionFixture fixture;
    // The slots are given out of order on purpose, so that the walk below proves it goes by slot
    // and not by place in the file.
    auto file = buildRegionFile({{33, 2, payload(5000, 1), 1234}, {0, 1, payload(10, 2)}, {1023, 3, payload(1, 3)}});
    auto folder = fixture.write(-1, 2, file);
    int slots = availableFileSlots();
    {
        AnvilRegion region(-1, 2);
        ASSERT_TRUE(region.open(folder));
        EXPECT_EQ(region.chunkCount, 3);
        // Slot 33 is 1 + 1 * 32, so in region (-1, 2) it is chunk x = -32 + 1 = -31, z = 64 + 1 =
        // 65.
        EXPECT_TRUE(region.hasChunk(-31, 65));
        EXPECT_TRUE(region.hasChunk(1, 33)); // only the low five bits count
        EXPECT_FALSE(region.hasChunk(2, 1));
        EXPECT_EQ(region.entries[33].timestamp, 1234u);

        std::vector<int> slotsSeen;
        for (const auto& entry : region) slotsSeen.push_back(entry.index);
        EXPECT_EQ(slotsSeen, (std::vector<int>{0, 33, 1023}));

        auto chunk = region.readChunk(region.entries[33]);
        ASSERT_TRUE(chunk);
        EXPECT_EQ(chunk->x, -31);
        EXPECT_EQ(chunk->z, 65);
        // The stored length counts the compression byte too: 5000 + 1.
        EXPECT_EQ(chunk->length, 5001u);
        EXPECT_EQ(chunk->compression, 2);
        EXPECT_EQ(std::vector<std::uint8_t>(chunk->data.begin(), chunk->data.end()), payload(5000, 1));
        auto last = region.readChunk(region.entries[1023]);
        ASSERT_TRUE(last);
        // Slot 1023 is 31 + 31 * 32, the last corner: x = -32 + 31 = -1, z = 64 + 31 = 95.
        EXPECT_EQ(last->x, -1);
        EXPECT_EQ(last->z, 95);
        EXPECT_EQ(last->data.size(), 1u);
        EXPECT_FALSE(region.readChunk(region.entries[5])) << "absent slot";
        EXPECT_EQ(availableFileSlots(), slots) << "the file is open only while it is read";
    }
}

TEST(AnvilRegion, RecordsOutsideTheFileAreNotRead) {
    auto good = payload(100, 9);
    // Each record fits one 4096-byte sector after the two header sectors, so slot n lies in sector
    // 2 + n.
    auto file = buildRegionFile({{0, 2, good}, {1, 2, good}, {2, 2, good}, {3, 2, good}, {4, 2, good}});
    setRegionLocation(file, 1, 1000, 1);                  // offset past the end
    std::size_t third = 4 * 4096;                        // slot 2's record: length 0
    std::fill(file.begin() + third, file.begin() + third + 4, 0);
    std::size_t fourth = 5 * 4096;                       // slot 3's record: length runs past the end
    // The length is big-endian, so this sets its top byte and claims over 268 million bytes in a
    // file of seven sectors.
    file[fourth] = 0x10;
    // The greatest 24-bit sector number puts the record just under 64 GiB, a byte offset that does
    // not fit in 32 bits.
    setRegionLocation(file, 4, 0xFFFFFF, 255);           // largest offset
    RegionFixture fixture;
    AnvilRegion region(0, 0);
    ASSERT_TRUE(region.open(fixture.write(0, 0, file)));
    // The count comes from the header alone, so it includes the four slots whose records cannot be
    // read.
    EXPECT_EQ(region.chunkCount, 5);
    EXPECT_TRUE(region.readChunk(region.entries[0]));
    for (int slot : {1, 2, 3, 4}) EXPECT_FALSE(region.readChunk(region.entries[slot])) << slot;
}

TEST(AnvilRegion, ShortFilesGiveNoRecords) {
    auto file = buildRegionFile({{0, 2, payload(100, 1)}, {1, 2, payload(100, 2)}});
    struct Case {
        std::size_t size;
        bool opens;
        int chunkCount;
    };
    int slots = availableFileSlots();
    // The entries of the whole file, asked of every cut copy.
    RegionFixture whole;
    AnvilRegion uncut(0, 0);
    ASSERT_TRUE(uncut.open(whole.write(0, 0, file)));
    const std::vector<RegionEntry> entries = uncut.entries;
    // The cuts fall before the end of the location table, right after it, inside the timestamps,
    // right after the header, and 50 bytes into the first record. Locations count once their whole
    // table is there, so 4096 bytes give 2 chunks though open() fails, while 100 bytes give 0 even
    // though they include both slots' locations.
    for (auto test : {Case{0, false, 0}, Case{100, false, 0}, Case{4096, false, 2}, Case{6000, false, 2},
                      Case{8192, true, 2}, Case{8192 + 50, true, 2}}) {
        RegionFixture fixture;
        std::vector<std::uint8_t> cut(file.begin(), file.begin() + test.size);
        AnvilRegion region(0, 0);
        EXPECT_EQ(region.open(fixture.write(0, 0, cut)), test.opens) << test.size;
        EXPECT_EQ(region.chunkCount, test.chunkCount) << test.size;
        // The entries are valid ones from the whole file, so it is the cut copy itself that must
        // refuse the read, also after a failed open().
        EXPECT_FALSE(region.readChunk(entries[0])) << test.size;
        EXPECT_FALSE(region.readChunk(entries[1])) << test.size;
    }
    AnvilRegion missing(5, 5);
    TempFolder empty;
    EXPECT_FALSE(missing.open(empty.root().string()));
    std::filesystem::create_directory(empty.root() / regionFileName(5, 5));
    EXPECT_FALSE(missing.open(empty.root().string())) << "a folder named like a region";
    EXPECT_EQ(availableFileSlots(), slots);
}

TEST(AnvilRegion, AnUnpaddedLastSectorIsRead) {
    auto file = buildRegionFile({{0, 2, payload(100, 1)}, {1, 2, payload(7000, 2)}}, false);
    // Two header sectors and one for slot 0, then 4 length bytes, 1 compression byte and 7000 of
    // data. The last record claims two sectors, 8192 bytes, but the file ends after 7005.
    ASSERT_EQ(file.size(), 3 * 4096u + 7005u);
    RegionFixture fixture;
    AnvilRegion region(0, 0);
    ASSERT_TRUE(region.open(fixture.write(0, 0, file)));
    auto chunk = region.readChunk(region.entries[1]);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->data.size(), 7000u);
}

// The close happens once, by whichever of closeOrDefer and release comes last.
TEST(AnvilRegion, HoldDefersTheClose) {
    RegionFixture fixture;
    auto folder = fixture.write(0, 0, buildRegionFile({{0, 2, payload(10, 1)}}));
    int slots = availableFileSlots();
    AnvilRegion region(0, 0);
    ASSERT_TRUE(region.open(folder));
    region.hold();
    // The region is still held, so this only marks the close as due; the release below carries it
    // out.
    region.closeOrDefer();
    EXPECT_TRUE(region.isOpen());
    EXPECT_TRUE(region.readChunk(region.entries[0]));
    region.release();
    EXPECT_FALSE(region.isOpen());
    EXPECT_EQ(availableFileSlots(), slots);

    // The opposite order: a release with no close due drops the body but leaves the file open, and
    // closeOrDefer then closes at once.
    ASSERT_TRUE(region.open(folder));
    region.hold();
    EXPECT_TRUE(region.readChunk(region.entries[0]));
    region.release();
    EXPECT_TRUE(region.isOpen()) << "released before the walk moved on";
    EXPECT_TRUE(region.readChunk(region.entries[0])) << "the dropped body is read again";
    region.closeOrDefer();
    EXPECT_FALSE(region.isOpen());
    EXPECT_EQ(availableFileSlots(), slots);
}

TEST(AnvilRegion, CloseAndReleaseRacingCloseExactlyOnce) {
    RegionFixture fixture;
    auto folder = fixture.write(0, 0, buildRegionFile({{0, 2, payload(10, 1)}}));
    int slots = availableFileSlots();
    // Which thread comes last varies, so many rounds give both orders a chance; a double or
    // forgotten close would show in the slot count.
    for (int round = 0; round < 200; ++round) {
        AnvilRegion region(0, 0);
        ASSERT_TRUE(region.open(folder));
        region.hold();
        std::thread loader([&] {
            region.readChunk(region.entries[0]);
            region.release();
        });
        region.closeOrDefer();
        loader.join();
        // Only after the join have both calls returned, so the state is settled here.
        EXPECT_FALSE(region.isOpen());
        EXPECT_EQ(availableFileSlots(), slots);
    }
}

// Records keep their bytes alive on their own; the region lets go of its body when the
// loader releases it, so the memory goes with the last record.
TEST(AnvilRegion, RecordsOutliveTheRegionsBody) {
    RegionFixture fixture;
    auto folder = fixture.write(0, 0, buildRegionFile({{0, 2, payload(3000, 1)}, {1, 2, payload(20, 2)}}));
    std::shared_ptr<ChunkData> first, second;
    {
        AnvilRegion region(0, 0);
        ASSERT_TRUE(region.open(folder));
        region.hold();
        first = region.readChunk(region.entries[0]);
        second = region.readChunk(region.entries[1]);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->storage, second->storage) << "one body read serves every record";
        // The three owners are first, second and the region itself.
        EXPECT_EQ(first->storage.use_count(), 3);
        region.release();
        EXPECT_EQ(first->storage.use_count(), 2) << "the region dropped its share";
        region.closeOrDefer();
    }
    // The region is destroyed by now, so these bytes are kept alive by the record's own share.
    EXPECT_EQ(std::vector<std::uint8_t>(first->data.begin(), first->data.end()), payload(3000, 1));
    // A weak pointer watches the body without owning it, and expires once the last record lets go.
    std::weak_ptr<const void> body = first->storage;
    first.reset();
    second.reset();
    EXPECT_TRUE(body.expired());
}

TEST(RegionDirectory, ListsRegionsInOrderAndOpensOneAtATime) {
    TempFolder folder;
    auto file = buildRegionFile({{0, 2, payload(10, 1)}});
    // The last three names do not fit the region pattern. "x.3.4.mca" has the same coordinates as
    // the real "r.3.4.mca" written next, so a reader that ignored the prefix would list (3, 4)
    // twice.
    for (const char* name : {"r.0.0.mca", "r.-1.0.mca", "r.0.-1.mca", "x.3.4.mca", "region.txt", "r.a.b.mca"})
        writeFile(folder.path(name), file);
    writeFile(folder.path("r.3.4.mca"), file);
    std::filesystem::create_directory(folder.root() / "r.9.9.mca");
    int slots = availableFileSlots();

    RegionDirectory directory(folder.root().string());
    std::vector<std::pair<int, int>> seen;
    std::shared_ptr<AnvilRegion> previous;
    for (const auto& region : directory) {
        seen.emplace_back(region->x, region->z);
        EXPECT_TRUE(region->isOpen());
        EXPECT_EQ(region->chunkCount, 1);
        // Holding the earlier region keeps its object alive, which lets the test see that moving
        // on closed its file.
        if (previous) {
            EXPECT_FALSE(previous->isOpen());
        }
        EXPECT_EQ(availableFileSlots(), slots);
        previous = region;
    }
    // Sorted by x, then z; the folder named "r.9.9.mca" is left out.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {0, 0}, {3, 4}}));
    EXPECT_FALSE(previous->isOpen());
    EXPECT_EQ(availableFileSlots(), slots);
}

TEST(RegionDirectory, AMissingFolderHasNoRegions) {
    TempFolder folder;
    RegionDirectory directory((folder.root() / "nothing").string());
    EXPECT_EQ(directory.begin(), directory.end());
    writeFile(folder.path("plain"), {1});
    RegionDirectory notAFolder(folder.path("plain"));
    EXPECT_EQ(notAFolder.begin(), notAFolder.end());
}

// A named pipe or a looping link named like a region file is not opened (opening a pipe
// would wait for a writer for ever) and says why.
TEST(AnvilRegion, OnlyRegularFilesAreOpened) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.path(regionFileName(0, 0)).c_str(), 0600), 0);
    // The link points to its own name, so following it never reaches a file.
    std::filesystem::create_symlink(regionFileName(1, 0), folder.path(regionFileName(1, 0)));
    for (int x : {0, 1}) {
        AnvilRegion region(x, 0);
        EXPECT_FALSE(region.open(folder.root().string())) << x;
        EXPECT_FALSE(region.error().empty()) << x;
    }
    AnvilRegion pipe(0, 0);
    pipe.open(folder.root().string());
    EXPECT_EQ(pipe.error(), "not a regular file");
    AnvilRegion missing(5, 5);
    EXPECT_FALSE(missing.open(folder.root().string()));
}

// A file far larger than any region (here a sparse one of 1 GB) is not held in memory: its
// records are read one at a time, and both ends of it are still found.
TEST(AnvilRegion, AHugeRegionFileIsReadRecordByRecord) {
    constexpr std::uint32_t farSector = 250000;
    auto near = payload(3000, 1), far = payload(5000, 2);
    auto file = buildRegionFile({{0, 2, near}});
    // Sector 250000 begins at byte 1,024,000,000. The location must claim two sectors, as 5000
    // bytes of data and the 5 before them exceed one.
    setRegionLocation(file, 1, farSector, 2);
    RegionFixture fixture;
    std::string folder = fixture.write(0, 0, file);
    std::string path = fixture.folder.path(regionFileName(0, 0));
    // Growing the file leaves a hole between the two records, so it takes little disk space where
    // sparse files are supported.
    std::filesystem::resize_file(path, std::uint64_t{farSector + 2} * 4096);
    {
        std::fstream region(path, std::ios::binary | std::ios::in | std::ios::out);
        region.seekp(std::streamoff{farSector} * 4096);
        auto record = buildRegionFile({{0, 2, far}});
        // Skips the 8192 header bytes of the helper file and copies only its record; the stream
        // closes with this block, so the data is written before the region is opened.
        region.write(reinterpret_cast<const char*>(record.data()) + 8192, 4096 * 2);
    }
    AnvilRegion region(0, 0);
    ASSERT_TRUE(region.open(folder));
    auto first = region.readChunk(region.entries[0]);
    auto second = region.readChunk(region.entries[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(std::vector<std::uint8_t>(first->data.begin(), first->data.end()), near);
    EXPECT_EQ(std::vector<std::uint8_t>(second->data.begin(), second->data.end()), far);
    EXPECT_EQ(second->x, 1);
}

TEST(RegionDirectory, CoordinatesBeyondTheWorldBorderAreLeftOutAndNamed) {
    TempFolder folder;
    auto file = buildRegionFile({{0, 2, payload(10, 1)}});
    // 67108864 * 32 is 2^31, so its chunk coordinates would overflow a 32-bit int. The other two
    // names test the limit itself: 58594 is accepted with either sign, and -58595, one further, is
    // not.
    for (const char* name : {"r.0.67108864.mca", "r.-58595.0.mca", "r.58594.-58594.mca"})
        writeFile(folder.path(name), file);
    RegionDirectory directory(folder.root().string());
    std::vector<std::pair<int, int>> seen;
    for (const auto& region : directory) seen.emplace_back(region->x, region->z);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{58594, -58594}}));
    ASSERT_EQ(directory.skipped.size(), 2u);
    for (const std::string& text : directory.skipped)
        EXPECT_NE(text.find("beyond the world border"), std::string::npos) << text;
}

} // namespace
