/*
 * Checks the reading of LevelDB log files, in which write batches are packed as records into
 * blocks of 32768 bytes. A LogWriter builds the log in memory, splitting large records into
 * fragments or writing single fragments of a chosen type. readLog runs a new reader over it, while
 * readLogWith takes the caller's reader so that one can be used for several logs. A log that
 * simply stops early counts as a success with the records before the stop; wrong types, tags or
 * lengths give -1 and a text.
 */
#include "leveldb/LogReader.h"

#include "support/LevelDbBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

using LevelDB::Entry;
using LevelDB::EntryKind;
using LevelDB::LogReader;

namespace {

struct ReadEntry {
    std::string key;
    std::uint64_t sequence;
    EntryKind kind;
    std::string value;
    bool operator==(const ReadEntry&) const = default;
};

// GoogleTest calls this when a comparison fails. It prints the size of the value instead of the
// value, which can be 100000 bytes long here.
void PrintTo(const ReadEntry& entry, std::ostream* out) {
    *out << entry.key << "@" << entry.sequence << (entry.kind == EntryKind::Value ? " put " : " delete ")
         << entry.value.size() << " bytes";
}

struct LogRead {
    std::int64_t status;
    std::string error;
    std::vector<ReadEntry> entries;
};

// Uses the caller's reader, so whatever it keeps from an earlier log is still there for the next
// one.
LogRead readLogWith(LogReader& reader, const Bytes& log) {
    LogRead result;
    result.status = reader.readEntries(log, [&](const Entry& entry) {
        result.entries.push_back({{entry.userKey.begin(), entry.userKey.end()},
                                  entry.sequence,
                                  entry.kind,
                                  {entry.value.begin(), entry.value.end()}});
    });
    result.error = reader.error;
    return result;
}

LogRead readLog(const Bytes& log) {
    LogReader reader;
    return readLogWith(reader, log);
}

TEST(LogReader, BatchesDeliverPutsAndDeletionsWithTheirSequenceNumbers) {
    LogWriter log;
    // A batch stores the sequence number of its first operation and the others count on from it:
    // 10, 11 and 12. The deletion uses up a number too, and the put of an empty value stays a put.
    log.addRecord(writeBatch(10, {putOp("a", "1"), deleteOp("b"), putOp("c", "")}));
    log.addRecord(writeBatch(20, {putOp("a", "2")}));
    LogRead read = readLog(log.bytes);
    EXPECT_EQ(read.status, 0) << read.error;
    EXPECT_EQ(read.entries, (std::vector<ReadEntry>{{"a", 10, EntryKind::Value, "1"},
                                                     {"b", 11, EntryKind::Deletion, ""},
                                                     {"c", 12, EntryKind::Value, ""},
                                                     {"a", 20, EntryKind::Value, "2"}}));
}

TEST(LogReader, CallbackFormGivesDeletionsAnEmptyValue) {
    LogWriter log;
    log.addRecord(writeBatch(1, {deleteOp("gone")}));
    LogReader reader;
    // The value's pointer is noted as well, since a size of 0 would also fit a put of an empty
    // value; for a deletion it has to be null.
    std::vector<std::pair<std::string, const std::uint8_t*>> seen;
    EXPECT_EQ(reader.read(log.bytes, [&](const std::vector<std::uint8_t>& key, VectorView value) {
        EXPECT_EQ(value.size(), 0u);
        seen.emplace_back(std::string(key.begin(), key.end()), value.data());
    }), 0);
    EXPECT_THAT(seen, ::testing::ElementsAre(::testing::Pair("gone", nullptr)));
}

TEST(LogReader, RecordsLargerThanABlockAreJoinedFromFragments) {
    LogWriter log;
    // A block carries at most 32761 bytes of a record after the 7-byte header. The batch has
    // 100020 bytes: 32733 fit behind the small record, two middles take 32761 each and 1765 are
    // left for the last.
    const std::string big(100000, 'x'); // first, two middles, last
    log.addRecord(writeBatch(5, {putOp("small", "s")}));
    log.addRecord(writeBatch(6, {putOp("big", big)}));
    log.addRecord(writeBatch(7, {putOp("after", "a")}));
    ASSERT_GT(log.bytes.size(), 3 * 32768u);
    LogRead read = readLog(log.bytes);
    EXPECT_EQ(read.status, 0) << read.error;
    EXPECT_EQ(read.entries, (std::vector<ReadEntry>{{"small", 5, EntryKind::Value, "s"},
                                                     {"big", 6, EntryKind::Value, big},
                                                     {"after", 7, EntryKind::Value, "a"}}));
}

TEST(LogReader, AReaderKeepingItsRecordsDeliversEachLogAsItIs) {
    LogWriter first;
    first.addRecord(writeBatch(5, {putOp("small", "s")}));
    first.addRecord(writeBatch(6, {putOp("big", std::string(70000, 'x'))}));
    LogWriter second;
    second.addRecord(writeBatch(9, {putOp("other", "o")}));
    Bytes broken = first.bytes;
    // A record header is four bytes of checksum, two of length and one of type, so the type is at
    // offset 6.
    broken[6] = 9; // the first record's type
    LogReader keeping;
    keeping.keepRecords();
    // The order covers the same log twice running, a change to another log and back, and a damaged
    // log twice. The damaged log has the size of the first and differs in one byte, so records
    // kept from the first must not be delivered for it, and its failure has to repeat.
    for (const Bytes* log : {&first.bytes, &first.bytes, &second.bytes, &first.bytes, &broken, &broken}) {
        // A new reader with nothing kept gives the result to match.
        LogRead expected = readLog(*log);
        LogRead read = readLogWith(keeping, *log);
        EXPECT_EQ(read.status, expected.status);
        EXPECT_EQ(read.error, expected.error);
        EXPECT_EQ(read.entries, expected.entries);
    }
}

// Fills the first block so that `left` bytes of it remain (batch header 12, tag, key length,
// key, a 3-byte value length).
void fillFirstBlock(LogWriter& log, std::size_t left) {
    // The 18 is 12 + 1 + 1 + 1 + 3, and the 7 is the record header. With left = 6 the value has
    // 32737 bytes, the batch 32755 and the record 32762, which is 32768 - 6.
    const Bytes batch = writeBatch(1, {putOp("k", std::string(32768 - 7 - left - 18, 'f'))});
    log.addRecord(batch);
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_EQ(log.bytes.size(), 32768 - left);
}

TEST(LogReader, BlockTailsTooShortForAHeaderArePadding) {
    LogWriter log;
    fillFirstBlock(log, 6);
    log.addRecord(writeBatch(2, {putOp("next", "n")})); // pads 6 bytes, starts at 32768
    LogRead read = readLog(log.bytes);
    EXPECT_EQ(read.status, 0) << read.error;
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[1], (ReadEntry{"next", 2, EntryKind::Value, "n"}));
}

TEST(LogReader, AnEmptyFirstFragmentAtTheBlockEndStartsTheRecord) {
    LogWriter log;
    fillFirstBlock(log, 7);
    log.addRecord(writeBatch(2, {putOp("next", "n")})); // empty first, then last in block 2
    // The 7 bytes left take exactly one header, so the block's last byte is its type: 2, a first
    // fragment, here without payload. The reader must remember that a record has begun even though
    // it has no bytes yet.
    ASSERT_EQ(log.bytes[32768 - 1], 2);
    LogRead read = readLog(log.bytes);
    EXPECT_EQ(read.status, 0) << read.error;
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[1], (ReadEntry{"next", 2, EntryKind::Value, "n"}));
}

TEST(LogReader, TornTailsKeepTheCompleteRecordsBeforeThem) {
    LogWriter complete;
    complete.addRecord(writeBatch(1, {putOp("a", "1")}));
    LogWriter cut = complete;
    cut.addRecord(writeBatch(2, {putOp("b", std::string(50, 'b'))}));
    // The header still promises the full length, so the record reaches past the end of the file
    // and is dropped without an error.
    cut.bytes.resize(cut.bytes.size() - 10);
    LogWriter zeroTail = complete; // space reserved by the file system, never written
    // The zeros read as headers with type 0 and length 0, which is taken as unused space. Type 0
    // with a length is an error, as the broken logs below show.
    zeroTail.addPadding(4096);
    LogWriter cutFragments = complete; // the game stopped between two fragments
    cutFragments.addRecord(writeBatch(2, {putOp("b", std::string(40000, 'b'))}));
    // The first fragment fills block one. Of the last fragment 100 bytes remain, its header and 93
    // of 7281 payload bytes, so the joined record is incomplete and must not be delivered.
    cutFragments.bytes.resize(32768 + 100);
    for (const Bytes& log : {cut.bytes, zeroTail.bytes, cutFragments.bytes}) {
        LogRead read = readLog(log);
        EXPECT_EQ(read.status, 0) << read.error;
        EXPECT_EQ(read.entries, (std::vector<ReadEntry>{{"a", 1, EntryKind::Value, "1"}}));
    }
}

TEST(LogReader, TinyLogsAndEmptyBatchesDeliverNothing) {
    LogWriter emptyBatch;
    emptyBatch.addRecord(writeBatch(3, {}));
    // Seven bytes of 1 are just one header: type 1 with length 0x0101 = 257 and nothing behind it,
    // so it counts as cut off. The empty batch is a whole record with no operations in it.
    for (const Bytes& log : {Bytes{}, Bytes(7, 1), emptyBatch.bytes}) {
        LogRead read = readLog(log);
        EXPECT_EQ(read.status, 0);
        EXPECT_TRUE(read.entries.empty());
    }
}

struct BrokenLog {
    const char* name;
    std::vector<std::pair<std::uint8_t, Bytes>> physical; // type, payload
    const char* error;
    std::size_t delivered;
};

class BrokenLogs : public ::testing::TestWithParam<BrokenLog> {};

TEST_P(BrokenLogs, FailWithTheirText) {
    LogWriter log;
    // The fragments are written one by one with the types given, which allows orders that
    // addRecord would not produce.
    for (const auto& [type, payload] : GetParam().physical) log.addPhysical(type, payload);
    LogRead read = readLog(log.bytes);
    EXPECT_EQ(read.status, -1);
    EXPECT_EQ(read.error, GetParam().error);
    EXPECT_EQ(read.entries.size(), GetParam().delivered);
}

// Must stay above half, which is copied from it: objects of one source file are initialised in the
// order of their definition. The half of 8 bytes is shorter than the 12-byte batch header.
const Bytes batch = writeBatch(1, {putOp("a", "1")});
const Bytes half(batch.begin(), batch.begin() + 8);

// Appends raw operation bytes without touching the count in the batch header. The reader still
// meets them, since it goes on to the end of the record.
Bytes withTail(Bytes bytes, std::initializer_list<std::uint8_t> tail) {
    bytes.insert(bytes.end(), tail);
    return bytes;
}

// Wrong record types deliver nothing, even where a complete batch comes first, so the records are
// checked before entries are handed out. Faults inside a batch show up later, after its first put
// has been delivered, hence the 1. In the tails, {1, 9, 'k'} is a put whose key claims 9 bytes and
// has one, and {0, 0x85} is a deletion whose key length breaks off in the middle of the number.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLogs,
    ::testing::Values(BrokenLog{"full in fragment", {{2, half}, {1, batch}}, "Full, in fragment", 0},
                      BrokenLog{"first in fragment", {{2, half}, {2, half}}, "First, in fragment", 0},
                      BrokenLog{"middle without first", {{1, batch}, {3, half}}, "Middle, no fragment", 0},
                      BrokenLog{"last without first", {{4, half}}, "Last, no fragment", 0},
                      BrokenLog{"unknown record type", {{1, batch}, {5, batch}}, "Unknown type 5", 0},
                      BrokenLog{"zero type with a length", {{1, batch}, {0, batch}}, "Unknown type 0", 0},
                      BrokenLog{"unknown batch tag", {{1, withTail(batch, {7})}}, "Unknown tag 7", 1},
                      BrokenLog{"key past the record", {{1, withTail(batch, {1, 9, 'k'})}}, "Invalid batch entry", 1},
                      BrokenLog{"value past the record", {{1, withTail(batch, {1, 1, 'k', 5, 'v'})}},
                                "Invalid batch entry", 1},
                      BrokenLog{"deleted key past the record", {{1, withTail(batch, {0, 0x85})}},
                                "Invalid batch entry", 1}));

TEST(LogReader, ABrokenBatchStopsTheLaterRecords) {
    LogWriter log;
    // The stray tag 9 follows a complete put, so "a" is delivered and the well-formed record after
    // this one is not.
    log.addRecord(withTail(writeBatch(1, {putOp("a", "1")}), {9}));
    log.addRecord(writeBatch(2, {putOp("b", "2")}));
    LogRead read = readLog(log.bytes);
    EXPECT_EQ(read.error, "Unknown tag 9");
    EXPECT_EQ(read.entries.size(), 1u);
}

TEST(LogReader, TruncatedAndScrambledLogsStayInBounds) {
    LogWriter log;
    // The values grow to 39 * 97 = 3783 bytes and add up to more than 75000, so the log spans
    // three blocks and the cuts also fall into split records. The factor 3 leaves room for the two
    // sequence numbers a batch uses.
    for (int i = 0; i < 40; ++i)
        log.addRecord(writeBatch(std::uint64_t(i) * 3, {putOp("key" + std::to_string(i), std::string(std::size_t(i) * 97, 'v')),
                                                       deleteOp("old" + std::to_string(i))}));
    for (std::size_t length = 0; length < log.bytes.size(); length += 7) {
        LogRead read = readLog(Bytes(log.bytes.begin(), log.bytes.begin() + static_cast<std::ptrdiff_t>(length)));
        EXPECT_TRUE(read.status == 0 || !read.error.empty());
    }
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        Bytes scrambled = log.bytes;
        for (int flips = 0; flips < 3; ++flips) scrambled[random() % scrambled.size()] = static_cast<std::uint8_t>(random());
        LogRead read = readLog(scrambled);
        // Damage may miss whatever the reader checks, so success is allowed; a failure without a
        // text is not.
        EXPECT_TRUE(read.status == 0 || !read.error.empty());
    }
}

} // namespace
