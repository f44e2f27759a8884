#include "world/WorldInfoTask.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "world/WorldKind.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace Minecraft;

namespace {

std::optional<std::shared_ptr<WorldInfo>> waitForResult(WorldInfoTask& task) {
    for (int i = 0; i < 500 && task.pending(); ++i) {
        if (auto result = task.poll()) return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

class WorldInfoTaskTest : public TempFolderTest {};

TEST_F(WorldInfoTaskTest, PollGivesTheFinishedRecordOnce) {
    WorldInfoTask task;
    EXPECT_FALSE(task.pending());
    EXPECT_EQ(task.poll(), std::nullopt);
    task.start(path("nothing here"));
    auto result = waitForResult(task);
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)->edition, NoWorld);
    EXPECT_FALSE(task.pending());
    EXPECT_EQ(task.poll(), std::nullopt);
}

TEST_F(WorldInfoTaskTest, ALoadThatFailsIsLoggedAndGivesNothing) {
    // A world folder that is a link to itself cannot be resolved: the file system reports
    // an error. (Such a link inside a world is left out, and the load goes on.)
    std::filesystem::create_directory_symlink("w", path("w"));
    LogCapture log;
    WorldInfoTask task;
    task.start(path("w"));
    EXPECT_EQ(waitForResult(task), std::nullopt);
    EXPECT_FALSE(task.pending());
    EXPECT_THAT(log.lines(), ::testing::Contains(::testing::HasSubstr("Cannot load the world information")));
}

} // namespace
