/*
 * Checks how a LevelDB folder is listed and how its files are opened, read and closed again. The
 * fixture lays out small files in a temporary folder, a LevelDirectory is built over it, and its
 * tables are then walked with an iterator. Open files draw on a shared count of file slots, so
 * most tests note availableFileSlots() first and compare against that number later. The walk opens
 * a table on arrival and closes it on moving on, unless a holder has asked for the close to wait.
 */
#include "leveldb/LevelDirectory.h"

#include "common/FileSlots.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

class LevelDirectoryTest : public TempFolderTest {};

std::vector<std::string> namesOf(const LevelDirectory& directory) {
    std::vector<std::string> names;
    for (const auto& file : directory.tableFiles) names.push_back(file->name);
    return names;
}

TEST_F(LevelDirectoryTest, ListsTablesByNameAndTheLog) {
    // The names are created out of order, so the sorted result has to come from the listing.
    // "x.LDB" shows that the suffix is matched by case, and "LOG.old" that it does not count as a
    // log.
    for (const char* name : {"000012.ldb", "000005.ldb", "CURRENT", "MANIFEST-000002", "000007.ldb", "LOG.old",
                             "000013.log", "000004.log", "x.LDB"})
        file(std::string("db/") + name, "data");
    folder("db/000099.ldb");
    LevelDirectory directory(path("db"));
    EXPECT_THAT(namesOf(directory), ElementsAre("000005.ldb", "000007.ldb", "000012.ldb"));
    EXPECT_EQ(directory.tableCount(), 3u);
    // Of the two logs, 000004 and 000013, the one with the higher name is taken.
    EXPECT_EQ(directory.logName, "000013.log");
}

TEST_F(LevelDirectoryTest, MissingFolderOrFileListsNothing) {
    file("plain", "x");
    for (const std::string& missing : {path("absent"), path("plain")}) {
        LevelDirectory directory(missing);
        EXPECT_EQ(directory.tableCount(), 0u);
        EXPECT_EQ(directory.logName, "");
        EXPECT_TRUE(directory.openLogFile()->readAll().empty());
    }
}

TEST_F(LevelDirectoryTest, IterationOpensOneFileAtATimeAndReadsItWhole) {
    file("db/000001.ldb", "first");
    file("db/000002.ldb", "second");
    file("db/000003.log", "log");
    // Taken before anything is opened; the tests compare with this count, since the absolute
    // number depends on what the process has open.
    const int slots = availableFileSlots();
    LevelDirectory directory(path("db"));
    std::vector<std::string> contents;
    for (auto at = directory.begin(); at != directory.end(); ++at) {
        EXPECT_EQ(availableFileSlots(), slots - 1);
        std::vector<std::uint8_t> bytes = (*at)->readAll();
        contents.emplace_back(bytes.begin(), bytes.end());
    }
    EXPECT_THAT(contents, ElementsAre("first", "second"));
    // Arriving at end() has closed the last table, so nothing stays open after a full walk.
    EXPECT_EQ(availableFileSlots(), slots);
    std::vector<std::uint8_t> log = directory.openLogFile()->readAll();
    EXPECT_EQ(std::string(log.begin(), log.end()), "log");
    // The pointer from openLogFile() is not kept, so the log's slot has to be back once that
    // statement is over.
    EXPECT_EQ(availableFileSlots(), slots);
}

TEST_F(LevelDirectoryTest, AHeldFileClosesWhenItsLoaderReleasesIt) {
    file("db/000001.ldb", "first");
    file("db/000002.ldb", "second");
    const int slots = availableFileSlots();
    LevelDirectory directory(path("db"));
    auto at = directory.begin();
    std::shared_ptr<LevelFile> held = *at;
    held->hold();
    ++at; // defers the close of the first, opens the second
    EXPECT_TRUE(held->isOpen());
    // Two slots are in use here: the held first table and the second one, which the walk has just
    // opened.
    EXPECT_EQ(availableFileSlots(), slots - 2);
    EXPECT_EQ(held->readAll().size(), 5u);
    // The close was already due when the walk moved on, so the release carries it out at once and
    // one slot comes back.
    held->release();
    EXPECT_FALSE(held->isOpen());
    EXPECT_EQ(availableFileSlots(), slots - 1);
    ++at;
    EXPECT_EQ(availableFileSlots(), slots);
}

TEST_F(LevelDirectoryTest, ReleasingBeforeTheWalkMovesOnLeavesTheFileOpenUntilThen) {
    file("db/000001.ldb", "first");
    const int slots = availableFileSlots();
    LevelDirectory directory(path("db"));
    auto at = directory.begin();
    (*at)->hold();
    (*at)->release();
    // No close was due at the time of the release, so the file must stay open for the walk that
    // still stands on it.
    EXPECT_TRUE((*at)->isOpen());
    ++at;
    EXPECT_EQ(availableFileSlots(), slots);
}

TEST_F(LevelDirectoryTest, AFileThatFailsToOpenGivesItsSlotBack) {
    const int slots = availableFileSlots();
    LevelFile missing("000001.ldb");
    missing.open(path("nowhere"));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_TRUE(missing.readAll().empty());
    EXPECT_EQ(availableFileSlots(), slots);
    // Closing a file that did not open must not return a slot a second time, which would push the
    // count above its starting value.
    missing.closeOrDefer();
    EXPECT_EQ(availableFileSlots(), slots);
}

// Opening a named pipe waits for a writer for ever; the listing leaves such files out and
// names them, as it does a table it cannot read the status of. Folders stay unnamed.
TEST_F(LevelDirectoryTest, OnlyRegularTablesAndLogsAreListedTheOthersAreNamed) {
    file("db/000005.ldb", "table");
    file("db/000002.log", "older log");
    ASSERT_EQ(::mkfifo(path("db/000006.ldb").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(path("db/000009.log").c_str(), 0644), 0);
    // The link points to its own name, so following it fails with an error. The link to "nowhere"
    // below has no target and is reported as not being a regular file instead.
    std::filesystem::create_symlink("000007.ldb", path("db/000007.ldb"));
    std::filesystem::create_symlink("nowhere", path("db/000008.ldb"));
    // LOCK is a pipe too, but its name is neither a table's nor a log's, so it does not appear
    // among the skipped.
    ASSERT_EQ(::mkfifo(path("db/LOCK").c_str(), 0644), 0);
    folder("db/000010.ldb");
    LevelDirectory directory(path("db"));
    EXPECT_THAT(namesOf(directory), ElementsAre("000005.ldb"));
    // 000009.log has the higher name but is a pipe, so the choice falls back to the older regular
    // log.
    EXPECT_EQ(directory.logName, "000002.log");
    EXPECT_THAT(directory.skipped,
                UnorderedElementsAre("000006.ldb: not a regular file", "000009.log: not a regular file",
                                     "000007.ldb: Too many levels of symbolic links",
                                     "000008.ldb: not a regular file"));
    // Had a pipe been listed, this walk would hang on opening it. The size 5 is that of the text
    // "table".
    for (auto at = directory.begin(); at != directory.end(); ++at) EXPECT_EQ((*at)->readAll().size(), 5u);
}

TEST_F(LevelDirectoryTest, AFileThatCannotBeOpenedSaysWhy) {
    file("db/000001.ldb", "first");
    ASSERT_EQ(::mkfifo(path("db/000002.ldb").c_str(), 0644), 0);
    const int slots = availableFileSlots();
    struct Case {
        const char* name;
        const char* error;
    };
    // An empty error stands for a file that opens. The pipe is opened directly here, without a
    // listing to filter it out, so open() itself has to refuse it without waiting.
    for (const Case& odd : {Case{"000001.ldb", ""}, Case{"000002.ldb", "not a regular file"},
                            Case{"000003.ldb", "No such file or directory"}}) {
        LevelFile table(odd.name);
        table.open(path("db"));
        EXPECT_EQ(table.error(), odd.error) << odd.name;
        EXPECT_EQ(table.isOpen(), std::string(odd.error).empty()) << odd.name;
    }
    // Each LevelFile ends with its round of the loop, so even the table that did open has given
    // its slot back.
    EXPECT_EQ(availableFileSlots(), slots);
}

} // namespace
