/*
 * Checks how the current value of a key is found when several tables and a log hold versions of
 * it. The work takes two passes: collectNewestVersions notes for each key the highest sequence
 * number, its kind and its source file, and forEachCurrentEntry then goes through the files again
 * and delivers the entries that match. The first tests feed NewestVersions directly; the later
 * ones run both passes over a small store written to a temporary folder. Sources are positions in
 * the directory listing, so they have a meaning only together with a listing of the same files.
 */
#include "leveldb/StoreVersions.h"

#include "leveldb/LevelReader.h"
#include "support/Deflate.h"
#include "support/LevelDbBuilder.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

using LevelDB::EntryKind;
using LevelDB::NewestVersions;
using LevelDB::collectNewestVersions;
using LevelDB::forEachCurrentEntry;
using LevelDB::readCurrentEntries;
using ::testing::UnorderedElementsAre;

namespace {

// The view points into the text and does not keep it alive. With a literal the temporary string
// lasts until the end of the calling statement, so note() has to keep its own copy of the key.
VectorView viewOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(NewestVersions, TheHighestSequenceNumberWinsWhateverTheOrderNoted) {
    NewestVersions versions;
    const std::string key = "k";
    versions.note(viewOf(key), 5, EntryKind::Value, 0);
    versions.note(viewOf(key), 9, EntryKind::Value, 2);
    // Noted last but with a lower number than 9, so it must not replace the version already there.
    versions.note(viewOf(key), 7, EntryKind::Value, 1);
    EXPECT_TRUE(versions.isCurrent(viewOf(key), 9, 2));
    EXPECT_FALSE(versions.isCurrent(viewOf(key), 7, 1));
    EXPECT_FALSE(versions.isCurrent(viewOf(key), 9, 1)); // the same version from another file
    EXPECT_FALSE(versions.isCurrent(viewOf("other"), 9, 2));
}

TEST(NewestVersions, ANewerDeletionRemovesTheKeyAndAnOlderOneDoesNot) {
    NewestVersions versions;
    versions.note(viewOf("deleted"), 3, EntryKind::Value, 0);
    versions.note(viewOf("deleted"), 4, EntryKind::Deletion, 1);
    versions.note(viewOf("restored"), 3, EntryKind::Deletion, 0);
    versions.note(viewOf("restored"), 6, EntryKind::Value, 1);
    EXPECT_FALSE(versions.isCurrent(viewOf("deleted"), 3, 0));
    // Not even the deletion itself counts as current, although it is the newest version of its
    // key.
    EXPECT_FALSE(versions.isCurrent(viewOf("deleted"), 4, 1));
    EXPECT_TRUE(versions.isCurrent(viewOf("restored"), 6, 1));
    std::vector<std::string> live;
    versions.forEachLiveKey([&](VectorView key, const LevelDB::Version&) { live.emplace_back(key.begin(), key.end()); });
    EXPECT_THAT(live, UnorderedElementsAre("restored"));
    // The deleted key is still counted: its deletion has to stay on record to hide the older
    // value.
    EXPECT_EQ(versions.keyCount(), 2u);
}

TEST(NewestVersions, OfTwoCopiesOfOneWriteTheFirstNotedStays) {
    NewestVersions versions;
    // Both copies have sequence 8, so a version is replaced only by a higher number, not by an
    // equal one. Without this rule one write found in two files would have no fixed source.
    versions.note(viewOf("k"), 8, EntryKind::Value, 0);
    versions.note(viewOf("k"), 8, EntryKind::Value, 1);
    EXPECT_TRUE(versions.isCurrent(viewOf("k"), 8, 0));
    EXPECT_FALSE(versions.isCurrent(viewOf("k"), 8, 1));
}

// A store of two tables and a log: older values, newer values, deletions in both files
// and in the log, a key rewritten after its deletion.
class StoreVersionsTest : public TempFolderTest {
protected:
    void SetUp() override {
        writeFile(path("db/000005.ldb"), buildTable({{"a", 1, EntryKind::Value, "a1"},
                                                     {"b", 2, EntryKind::Value, "b2"},
                                                     {"c", 3, EntryKind::Value, "c3"},
                                                     {"d", 4, EntryKind::Value, "d4"}},
                                                    {.compression = 4}));
        writeFile(path("db/000007.ldb"), buildTable({{"a", 10, EntryKind::Value, "a10"},
                                                     {"b", 11, EntryKind::Deletion, ""},
                                                     {"e", 12, EntryKind::Value, "e12"}},
                                                    {.compression = 2}));
        LogWriter log;
        // The operations get the numbers 20, 21 and 22, all above those in the tables. So c and e
        // end up deleted, and b comes back after its deletion at 11.
        log.addRecord(writeBatch(20, {deleteOp("c"), putOp("b", "b21"), deleteOp("e")}));
        log.addRecord(writeBatch(23, {putOp("f", "f23")}));
        writeFile(path("db/000008.log"), log.bytes);
    }
    // Hides the global function of the same name, hence the leading colons in the call below;
    // without them it would call itself. The folder is asked for on each call, so a test can write
    // its files in any order.
    void writeFile(const std::string& file, const Bytes& bytes) {
        folder("db");
        ::writeFile(file, bytes);
    }

    // Runs both passes over the store and returns what the second one delivers. The filter acts in
    // the first pass: keys it refuses are not noted, so the second pass finds no current version
    // for them.
    std::map<std::string, std::string> currentEntries(const LevelDB::KeyFilter& wanted = {}) {
        LevelDirectory directory(path("db"));
        std::vector<std::string> errors;
        NewestVersions versions = collectNewestVersions(directory, wanted, &errors);
        std::map<std::string, std::string> current;
        LevelDirectory again(path("db"));
        forEachCurrentEntry(again, versions, [&](const LevelDB::Entry& entry) {
            // emplace leaves an existing key alone and reports it, so a second delivery fails the
            // test instead of silently replacing the value.
            auto [at, inserted] = current.emplace(std::string(entry.userKey.begin(), entry.userKey.end()),
                                                  std::string(entry.value.begin(), entry.value.end()));
            EXPECT_TRUE(inserted) << at->first << " delivered twice";
        }, &errors);
        EXPECT_THAT(errors, ::testing::IsEmpty());
        return current;
    }
};

TEST_F(StoreVersionsTest, OnlyTheNewestLiveVersionOfEachKeyIsDelivered) {
    EXPECT_EQ(currentEntries(), (std::map<std::string, std::string>{
                                    {"a", "a10"}, {"b", "b21"}, {"d", "d4"}, {"f", "f23"}}));
}

TEST_F(StoreVersionsTest, TheFilterLimitsTheKeysResolved) {
    // Both "a" and "e" pass the filter, but the newest version of e is the deletion at 22, so just
    // a is left.
    auto vowels = [](VectorView key) { return key.size() == 1 && (key[0] == 'a' || key[0] == 'e'); };
    EXPECT_EQ(currentEntries(vowels), (std::map<std::string, std::string>{{"a", "a10"}}));
}

TEST_F(StoreVersionsTest, SourcesAreTheTablesInNameOrderThenTheLog) {
    LevelDirectory directory(path("db"));
    NewestVersions versions = collectNewestVersions(directory);
    // 000005.ldb is source 0 and 000007.ldb source 1. The newest d is in the first, at 4, and the
    // newest a in the second, at 10.
    EXPECT_EQ(versions.newest(viewOf("d"))->source, LevelDB::tableSource(0));
    EXPECT_EQ(versions.newest(viewOf("a"))->source, LevelDB::tableSource(1));
    EXPECT_EQ(versions.newest(viewOf("f"))->source, LevelDB::logSource(directory));

    // A loader reading one table on its own keeps only what is current in it.
    std::vector<std::string> kept;
    LevelDB::LevelReader reader;
    std::shared_ptr<LevelFile> first = directory.tableFiles[0];
    // No iterator is involved here, so the file has to be opened by hand before it is read.
    first->open(directory.folder);
    // Kept in a variable because the walk below reads from these bytes and needs them until it
    // ends.
    const std::vector<std::uint8_t> image = first->readAll();
    EXPECT_EQ(readCurrentEntries(reader.walk(image), LevelDB::tableSource(0), versions,
                                 [&](const LevelDB::Entry& entry) { kept.emplace_back(entry.userKey.begin(), entry.userKey.end()); }),
              0);
    // Of the four keys in this table, a was rewritten at 10, b at 21 and c deleted at 20, so d
    // alone is still current.
    EXPECT_THAT(kept, ::testing::ElementsAre("d"));
}

TEST_F(StoreVersionsTest, ABrokenFileIsReportedAndTheRestStillResolves) {
    // The text is longer than 48 bytes, so the reader gets past the footer's length and fails on
    // the magic. By name the file sorts between the two good tables, so reading has to go on after
    // a failure.
    file("db/000006.ldb", "not a table at all, long enough to hold a footer of forty-eight bytes");
    LevelDirectory directory(path("db"));
    std::vector<std::string> errors;
    NewestVersions versions = collectNewestVersions(directory, {}, &errors);
    EXPECT_THAT(errors, ::testing::ElementsAre("000006.ldb: Invalid magic"));
    // The source is asked of the same directory object, as the extra table in the listing may
    // shift the positions.
    EXPECT_TRUE(versions.isCurrent(viewOf("f"), 23, LevelDB::logSource(directory)));
}

} // namespace
