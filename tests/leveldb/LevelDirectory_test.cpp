#include "leveldb/LevelDirectory.h"

#include "common/FileSlots.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

class LevelDirectoryTest : public TempFolderTest {};

std::vector<std::string> namesOf(const LevelDirectory& directory) {
    std::vector<std::string> names;
    for (const auto& file : directory.tableFiles) names.push_back(file->name);
    return names;
}

TEST_F(LevelDirectoryTest, ListsTablesByNameAndTheLog) {
    for (const char* name : {"000012.ldb", "000005.ldb", "CURRENT", "MANIFEST-000002", "000007.ldb", "LOG.old",
                             "000013.log", "000004.log", "x.LDB"})
        file(std::string("db/") + name, "data");
    folder("db/000099.ldb");
    LevelDirectory directory(path("db"));
    EXPECT_THAT(namesOf(directory), ElementsAre("000005.ldb", "000007.ldb", "000012.ldb"));
    EXPECT_EQ(directory.tableCount(), 3u);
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
    const int slots = availableFileSlots();
    LevelDirectory directory(path("db"));
    std::vector<std::string> contents;
    for (auto at = directory.begin(); at != directory.end(); ++at) {
        EXPECT_EQ(availableFileSlots(), slots - 1);
        std::vector<std::uint8_t> bytes = (*at)->readAll();
        contents.emplace_back(bytes.begin(), bytes.end());
    }
    EXPECT_THAT(contents, ElementsAre("first", "second"));
    EXPECT_EQ(availableFileSlots(), slots);
    std::vector<std::uint8_t> log = directory.openLogFile()->readAll();
    EXPECT_EQ(std::string(log.begin(), log.end()), "log");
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
    EXPECT_EQ(availableFileSlots(), slots - 2);
    EXPECT_EQ(held->readAll().size(), 5u);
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
    missing.closeOrDefer();
    EXPECT_EQ(availableFileSlots(), slots);
}

} // namespace
