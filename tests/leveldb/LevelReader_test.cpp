/*
 * Checks the reading of LevelDB table files held in memory, from whole tables down to single
 * damaged bytes. Tables come either from buildTable or from blocks, handles and a footer put
 * together by hand, where a length or type can be made wrong on purpose. readTable runs a new
 * reader over the bytes and gathers status, error text and delivered entries for comparison. A
 * failed read gives -1 and a text, and entries delivered before the failure stay delivered. The
 * last test sets a block filter, which has to be in place before the read begins.
 */
#include "leveldb/LevelReader.h"

#include "support/LevelDbBuilder.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

using LevelDB::Entry;
using LevelDB::EntryKind;
using LevelDB::LevelReader;

namespace {

// Holds the key and value as strings of its own, so the results can be compared after the reader
// and its buffers are gone.
struct ReadEntry {
    std::string userKey;
    std::uint64_t sequence;
    EntryKind kind;
    std::string value;
    bool operator==(const ReadEntry&) const = default;
};

std::string textOf(VectorView bytes) { return {bytes.begin(), bytes.end()}; }

struct TableRead {
    std::int64_t status;
    std::string error;
    std::vector<ReadEntry> entries;
};

TableRead readTable(const Bytes& table) {
    LevelReader reader;
    TableRead result;
    result.status = reader.readEntries(table, [&](const Entry& entry) {
        result.entries.push_back({textOf(entry.userKey), entry.sequence, entry.kind, textOf(entry.value)});
    });
    // The text belongs to the local reader, so it is copied out before the reader goes.
    result.error = reader.error;
    return result;
}

// Makes keys whose zero-padded numbers sort in byte order, as a table needs them. One entry in
// seven is a deletion and value lengths run from 0 to 49. For example, entry 3 is "key00003" with
// sequence 103, deleted, and entry 8 is a value of eight times 'i'. Entry 0 is a value with empty
// text, which must not be taken for a deletion.
std::vector<TableEntry> numberedEntries(int count) {
    std::vector<TableEntry> entries;
    for (int i = 0; i < count; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "key%05d", i);
        entries.push_back({key, std::uint64_t(100 + i), i % 7 == 3 ? EntryKind::Deletion : EntryKind::Value,
                           i % 7 == 3 ? "" : std::string(std::size_t(i % 50), char('a' + i % 26))});
    }
    return entries;
}

std::vector<ReadEntry> expected(const std::vector<TableEntry>& entries) {
    std::vector<ReadEntry> result;
    for (const auto& entry : entries) result.push_back({entry.userKey, entry.sequence, entry.kind, entry.value});
    return result;
}

class TableCompression : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(TableCompression, DeliversEveryEntryWithSequenceAndKind) {
    const auto entries = numberedEntries(200);
    // 200 entries at 23 to a block make eight full blocks and a last one of 16, so the read has to
    // cross block borders.
    TableRead read = readTable(buildTable(entries, {.compression = GetParam(), .entriesPerBlock = 23}));
    EXPECT_EQ(read.status, 0) << read.error;
    EXPECT_EQ(read.entries, expected(entries));
}

// The parameter is the type byte stored with a block: 0, 2 and 4, in the order of the suite's
// name.
INSTANTIATE_TEST_SUITE_P(StoredZlibRawDeflate, TableCompression, ::testing::Values(0, 2, 4));

TEST(LevelReader, CallbackFormKeepsTheTrailerOnTheKey) {
    Bytes table = buildTable({{"abc", 0x123456, EntryKind::Value, "v"}});
    LevelReader reader;
    std::vector<Bytes> keys;
    // read() hands over the internal key: here 11 bytes, "abc" and then the 8-byte trailer that
    // packs sequence and kind. readEntries() is the form that takes the trailer apart.
    EXPECT_EQ(reader.read(table, [&](const std::vector<std::uint8_t>& key, VectorView) { keys.push_back(key); }), 0);
    EXPECT_THAT(keys, ::testing::ElementsAre(internalKey("abc", 0x123456, EntryKind::Value)));
}

TEST(LevelReader, TableWithoutDataBlocksDeliversNothing) {
    // Even without entries the result is a complete table with index and footer, so the read
    // succeeds rather than failing on a short file.
    TableRead read = readTable(buildTable({}));
    EXPECT_EQ(read.status, 0);
    EXPECT_TRUE(read.entries.empty());
}

struct UnsupportedBlock {
    std::uint8_t type;
    const char* logged;
};

class UnsupportedCompression : public ::testing::TestWithParam<UnsupportedBlock> {};

TEST_P(UnsupportedCompression, FailsTheReadAndLogsWhy) {
    // Has to exist before the read, since it collects the lines logged while it lives.
    LogCapture log;
    // The index block is stored; only the data block names the unsupported type.
    Bytes block = storeBlock(buildBlock({{internalKey("k", 1, EntryKind::Value), bytesOf("v")}}), GetParam().type);
    // A stored block ends in 5 extra bytes, the type and a checksum. Handles give the size without
    // them.
    const std::size_t blockSize = block.size() - 5;
    Bytes table = block;
    Bytes index = storeBlock(buildBlock({{bytesOf("k"), blockHandle(0, blockSize)}}), 0);
    // The index will start where the table ends now, so the handle has to be made before the index
    // is appended.
    Bytes indexHandle = blockHandle(table.size(), index.size() - 5);
    table.insert(table.end(), index.begin(), index.end());
    // The first handle in the footer, the metaindex, is left at 0, 0; the reader gets to the data
    // through the second, the index.
    Bytes footer = tableFooter(blockHandle(0, 0), indexHandle);
    table.insert(table.end(), footer.begin(), footer.end());

    TableRead read = readTable(table);
    EXPECT_EQ(read.status, -1);
    // The error text is the same for the three types; which type was met goes to the log.
    EXPECT_EQ(read.error, "Unable to read block");
    EXPECT_THAT(log.lines(), ::testing::Contains(std::string("[error] ") + GetParam().logged));
}

INSTANTIATE_TEST_SUITE_P(Types, UnsupportedCompression,
                         ::testing::Values(UnsupportedBlock{1, "Snappy not supported"},
                                           UnsupportedBlock{3, "ZSTD not supported"},
                                           UnsupportedBlock{9, "Unknown type: 9"}));

// A table of one stored data block whose bytes the test chooses, with a valid index.
Bytes tableAround(const Bytes& dataBlock) {
    Bytes table = storeBlock(dataBlock, 0);
    // The handle takes the size of the bare block, as storeBlock adds the 5 trailing bytes after
    // it.
    Bytes index = storeBlock(buildBlock({{bytesOf("k"), blockHandle(0, dataBlock.size())}}), 0);
    Bytes indexHandle = blockHandle(table.size(), index.size() - 5);
    table.insert(table.end(), index.begin(), index.end());
    Bytes footer = tableFooter(blockHandle(0, 0), indexHandle);
    table.insert(table.end(), footer.begin(), footer.end());
    return table;
}

// Appends a footer with whatever index handle the caller gives, so the handle may point outside
// the body.
Bytes withFooter(Bytes body, const Bytes& indexHandle) {
    Bytes footer = tableFooter(blockHandle(0, 0), indexHandle);
    body.insert(body.end(), footer.begin(), footer.end());
    return body;
}

struct BrokenTable {
    const char* name;
    Bytes table;
    const char* error;
};

// Builds tables that break one rule each, with the text expected for it. Apart from that one fault
// they are kept well formed, so that the reader gets as far as the check in question.
std::vector<BrokenTable> brokenTables() {
    Bytes valid = buildTable(numberedEntries(3));
    Bytes badMagic = valid;
    // The file ends with the magic number, so one changed bit in the last byte spoils it and
    // nothing else.
    badMagic.back() ^= 1;
    // The block begins with three lengths: 0 key bytes shared, 9 further key bytes ("k" and the
    // 8-byte trailer) and 5 value bytes. The cases below change the first and the third.
    Bytes oneEntry = buildBlock({{internalKey("k", 1, EntryKind::Value), bytesOf("value")}});
    Bytes valuePastBlock = oneEntry;
    valuePastBlock[2] = 100; // value length
    Bytes sharedTooLong = oneEntry;
    sharedTooLong[0] = 3; // the first key has nothing to share
    Bytes restartsTooMany = oneEntry;
    // The last four bytes hold the restart count, lowest byte first. 200 restarts of 4 bytes each
    // would need 800 bytes, far more than the block has.
    restartsTooMany[restartsTooMany.size() - 4] = 200;
    // The last four zeros are a restart count of 0, which leaves two bytes for entries. After the
    // shared length 0, the byte 0x80 announces a further byte of the number, but the entries end
    // there.
    Bytes truncatedVarint = {0x00, 0x80, 0, 0, 0, 0};
    // The body is just an index block, whose one handle asks for 1000 bytes of data. The same
    // block is built again below to get its size without the trailing 5 bytes.
    Bytes dataHandlePastFile = withFooter(storeBlock(buildBlock({{bytesOf("k"), blockHandle(0, 1000)}}), 0),
                                          blockHandle(0, buildBlock({{bytesOf("k"), blockHandle(0, 1000)}}).size()));
    Bytes indexPastFile = withFooter({}, blockHandle(5, 1 << 20));
    // The offset is 2^64 - 3, so adding the size 10 wraps round to 7, which lies inside the
    // 48-byte file. A check that simply adds the two would let this handle through.
    Bytes hugeHandle = withFooter({}, blockHandle(~0ull - 2, 10));
    // A footer has 48 bytes: 47 fail for the length, while 48 zeros get as far as the magic. In
    // the last case the key is "key12345" plus a trailer whose kind is 7; its length 16 is given
    // because the zeros would otherwise end the text early.
    return {
        {"shorter than the footer", Bytes(47, 0), "Unable to read footer"},
        {"zeros", Bytes(48, 0), "Invalid magic"},
        {"wrong magic", badMagic, "Invalid magic"},
        {"index past the file", indexPastFile, "Invalid index block"},
        {"index handle overflowing", hugeHandle, "Invalid index block"},
        {"data block past the file", dataHandlePastFile, "Invalid data block"},
        {"value past the block", tableAround(valuePastBlock), "Invalid block entry"},
        {"shared prefix longer than the previous key", tableAround(sharedTooLong), "Invalid block entry"},
        {"restart count larger than the block", tableAround(restartsTooMany), "Invalid block restarts"},
        {"varint cut by the restarts", tableAround(truncatedVarint), "Invalid block entry"},
        {"key shorter than its trailer", tableAround(buildBlock({{bytesOf("short"), bytesOf("v")}})),
         "Invalid internal key"},
        {"unknown value kind", tableAround(buildBlock({{bytesOf(std::string_view("key12345\x07\x01\0\0\0\0\0\0", 16)), bytesOf("v")}})),
         "Invalid internal key"},
    };
}

TEST(LevelReader, BrokenTablesFailWithTheirText) {
    for (const BrokenTable& broken : brokenTables()) {
        TableRead read = readTable(broken.table);
        EXPECT_EQ(read.status, -1) << broken.name;
        EXPECT_EQ(read.error, broken.error) << broken.name;
    }
}

TEST(LevelReader, EntriesBeforeABrokenBlockStayDelivered) {
    Bytes good = storeBlock(buildBlock({{internalKey("a", 1, EntryKind::Value), bytesOf("1")}}), 0);
    Bytes broken = buildBlock({{internalKey("b", 2, EntryKind::Value), bytesOf("2")}});
    // Byte 2 is the value length; it now claims 50 bytes where the value has one.
    broken[2] = 50;
    Bytes table = good;
    Bytes storedBroken = storeBlock(broken, 0);
    table.insert(table.end(), storedBroken.begin(), storedBroken.end());
    // The second block starts right after the first one with its 5 trailing bytes, so its offset
    // is the full good.size(), while the sizes leave those bytes out.
    Bytes index = storeBlock(buildBlock({{bytesOf("a"), blockHandle(0, good.size() - 5)},
                                         {bytesOf("b"), blockHandle(good.size(), broken.size())}}),
                             0);
    Bytes indexHandle = blockHandle(table.size(), index.size() - 5);
    table.insert(table.end(), index.begin(), index.end());
    TableRead read = readTable(withFooter(table, indexHandle));
    EXPECT_EQ(read.status, -1);
    // The entry of the first block has reached the callback although the status is -1, so a caller
    // must not take a failure to mean that nothing was delivered.
    EXPECT_EQ(read.entries, (std::vector<ReadEntry>{{"a", 1, EntryKind::Value, "1"}}));
}

// Cut or scrambled tables never make the reader look outside them (the sanitizer build
// checks the reads); each either succeeds or fails with a text.
TEST(LevelReader, TruncatedAndScrambledTablesStayInBounds) {
    LogCapture quiet;
    for (std::uint8_t compression : {0, 4}) {
        const Bytes table = buildTable(numberedEntries(60), {.compression = compression, .entriesPerBlock = 9});
        for (std::size_t length = 0; length < table.size(); ++length) {
            // A copy of exactly this length, not a view into the whole table: a read past the cut
            // then leaves the allocation, where the sanitizer can see it.
            Bytes cut(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(length));
            TableRead read = readTable(cut);
            EXPECT_TRUE(read.status == 0 || !read.error.empty());
        }
        // A fixed seed gives the same damage on each run, so a failing round can be repeated.
        std::mt19937 random(compression);
        for (int round = 0; round < 2000; ++round) {
            Bytes scrambled = table;
            // The three writes may hit the same byte or put back the value it had, so a scrambled
            // table can still be valid and success has to be accepted below.
            for (int flips = 0; flips < 3; ++flips)
                scrambled[random() % scrambled.size()] = static_cast<std::uint8_t>(random());
            TableRead read = readTable(scrambled);
            EXPECT_TRUE(read.status == 0 || !read.error.empty());
        }
    }
}

} // namespace

TEST(LevelReader, BlockFilterSeesEachBlocksKeyBoundsAndSkipsTheRefused) {
    const auto entries = numberedEntries(200);
    const Bytes table = buildTable(entries, {.compression = 4, .entriesPerBlock = 23});
    const std::string wanted = "key00100";
    std::vector<std::pair<std::string, std::string>> bounds;
    LevelReader reader;
    // The filter is asked with a block's key bounds before its entries are delivered; returning
    // false leaves the block out without failing the read.
    reader.blockFilter = [&](VectorView lowest, VectorView highest) {
        bounds.emplace_back(textOf(lowest), textOf(highest));
        return textOf(lowest) <= wanted && wanted <= textOf(highest);
    };
    std::vector<std::string> delivered;
    ASSERT_EQ(reader.readEntries(table, [&](const Entry& entry) { delivered.push_back(textOf(entry.userKey)); }), 0);

    // 200 entries at 23 to a block are nine blocks, and the filter sees them all, including those
    // it refuses.
    ASSERT_EQ(bounds.size(), 9u);
    // No block comes before the first, so its lower bound is the empty key, which sorts before all
    // others.
    EXPECT_EQ(bounds.front().first, "");
    for (std::size_t block = 0; block < bounds.size(); ++block) {
        // Block `block` holds entries 23 * block onwards; its bounds enclose all of them.
        for (std::size_t i = 23 * block; i < std::min<std::size_t>(23 * (block + 1), entries.size()); ++i) {
            EXPECT_LE(bounds[block].first, entries[i].userKey);
            EXPECT_GE(bounds[block].second, entries[i].userKey);
        }
    }
    // Entry 100 lies in block 4, which holds entries 92 to 114. The whole block is delivered, not
    // just the wanted key, so callers still have to check the keys themselves.
    ASSERT_EQ(delivered.size(), 23u);
    EXPECT_EQ(delivered.front(), "key00092");
}
