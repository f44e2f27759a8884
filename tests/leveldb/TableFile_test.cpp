/*
 * Checks that a table read from disk piece by piece yields the same keys as the same table held in
 * memory, that huge broken files are refused while little of them is held, and that a byte budget
 * makes takers wait. The table tests write a file, open it as a LevelFile, wrap that in a
 * TableFile and let a LevelReader walk it. The budget tests work with grants alone, which give
 * their bytes back when destroyed.
 */
#include "leveldb/LevelReader.h"
#include "leveldb/ReadBudget.h"
#include "leveldb/TableFile.h"

#include "support/LevelDbBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using LevelDB::Entry;

namespace {

class TableFileTest : public TempFolderTest {
protected:
    // Writes `bytes` at the end of a file of `size` bytes of which nothing else is
    // written: a sparse file, taking no disk space for them.
    void writeSparse(const std::string& name, std::uint64_t size, const Bytes& bytes) {
        const std::string file = TempFolder::file("db/" + name);
        std::filesystem::resize_file(file, size);
        // Opening with in as well as out keeps the length just set; out alone would truncate the
        // file to nothing.
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(size - bytes.size()));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// Counting from 1000 keeps the keys at four digits, so their text order is their number order for
// up to 9000 entries. Value lengths cycle from 0 to 39: entry 27 holds 27 times 'b', entry 40 is
// empty.
std::vector<TableEntry> entries(int count) {
    std::vector<TableEntry> result;
    for (int i = 0; i < count; ++i)
        result.push_back({"key" + std::to_string(1000 + i), std::uint64_t(i + 1), LevelDB::EntryKind::Value,
                          std::string(std::size_t(i % 40), char('a' + i % 26))});
    return result;
}

std::vector<std::string> keysOf(LevelDB::LevelReader& reader, LevelDB::TableSource& table) {
    std::vector<std::string> keys;
    EXPECT_EQ(reader.readTable(table, [&](const Entry& entry) { keys.emplace_back(entry.userKey.begin(), entry.userKey.end()); }),
              0)
        << reader.error;
    return keys;
}

} // namespace

// Ranges that cross the end of what was read ahead are read again from their start.
TEST_F(TableFileTest, ReadsWhatTheImageGivesWhateverTheReadAhead) {
    for (std::uint8_t compression : {0, 4}) {
        const Bytes table = buildTable(entries(300), {.compression = compression, .entriesPerBlock = 7});
        file("db/000005.ldb", std::string_view(reinterpret_cast<const char*>(table.data()), table.size()));
        LevelDB::LevelReader reader;
        LevelDB::TableImage image(table);
        const std::vector<std::string> expected = keysOf(reader, image);
        // Without this stop, two equally short key lists would pass as a match.
        ASSERT_EQ(expected.size(), 300u);
        for (std::size_t readAhead : {std::size_t{1}, std::size_t{100}, std::size_t{1000}, std::size_t{1} << 20}) {
            LevelFile stored("000005.ldb");
            stored.open(path("db"));
            LevelDB::TableFile source(stored, nullptr, readAhead);
            EXPECT_EQ(keysOf(reader, source), expected) << readAhead;
            // For read-aheads of 1, 100 and 1000 the bound is 2000 bytes, which leaves room for
            // ranges longer than the read-ahead; for 1 MiB it is the read-ahead itself.
            EXPECT_LE(source.heldBytes(), std::max<std::size_t>(readAhead, 2000)) << readAhead;
        }
    }
}

// Sparse files of 1 GiB that take no disk space: the reader refuses each from its footer
// and index, holding a few bytes of it, never the file.
TEST_F(TableFileTest, ASparseTableIsRefusedFromItsEnd) {
    constexpr std::uint64_t size = std::uint64_t{1} << 30;
    const auto footer = [](std::uint64_t offset, std::uint64_t length) {
        return tableFooter(blockHandle(0, 0), blockHandle(offset, length));
    };
    struct Case {
        const char* name;
        Bytes end; // written at the end of the file
        const char* error;
    };
    // An index at offset 2^30 starts where the file ends. One of 2^30 - 100 bytes from offset 0
    // fits the file and is refused for its size. The one at 4096 lies in the unwritten part and
    // reads as zeros.
    const Case cases[] = {
        {"zeros", {}, "Invalid magic"},
        {"index past the end", footer(size, 100), "Invalid index block"},
        {"index larger than any block", footer(0, size - 100), "Invalid index block"},
        {"index of zeros", footer(4096, 4096), "Invalid data block"},
    };
    for (const Case& sparse : cases) {
        writeSparse("000007.ldb", size, sparse.end);
        LevelFile table("000007.ldb");
        table.open(path("db"));
        LevelDB::ReadBudget budget(std::size_t{64} << 20);
        LevelDB::TableFile source(table, &budget);
        LevelDB::LevelReader reader;
        EXPECT_EQ(reader.readTable(source, [](const Entry&) {}), -1) << sparse.name;
        EXPECT_EQ(reader.error, sparse.error) << sparse.name;
        EXPECT_LE(source.heldBytes(), LevelDB::TableFile::defaultReadAhead) << sparse.name;
    }
}

TEST(ReadBudget, ATakerWaitsUntilEnoughIsGivenBack) {
    LevelDB::ReadBudget budget(100);
    // Held by pointer so that reset() can end the grant at a chosen moment. It leaves 40 of 100
    // bytes, too few for the second 60.
    auto first = std::make_unique<LevelDB::ReadBudget::Grant>(budget.take(60));
    std::atomic<bool> taken = false;
    std::thread second([&] {
        LevelDB::ReadBudget::Grant grant = budget.take(60);
        taken = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken);
    first.reset();
    // Joining first ensures that the thread's own grant has ended too, so the full 100 must be
    // back.
    second.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(budget.available(), 100u);
}

TEST(ReadBudget, ARequestBeyondTheWholeBudgetTakesAllOfIt) {
    LevelDB::ReadBudget budget(100);
    {
        LevelDB::ReadBudget::Grant grant = budget.take(1000);
        EXPECT_EQ(budget.available(), 0u);
        // The moved-from grant must give nothing back, neither now nor when both are destroyed at
        // the end of the scope.
        LevelDB::ReadBudget::Grant moved = std::move(grant);
        EXPECT_EQ(budget.available(), 0u);
    }
    EXPECT_EQ(budget.available(), 100u);
}
