/*
 * Runs real render jobs through a queue and checks the picture written, the outcome, the log and
 * the counters. The fixture's render() sets up a queue for one job and waits for it; the refused
 * cases feed it inputs that must fail with a given message. Two tests build their queue by hand,
 * one to name a colour file that does not exist and one to abort a job that is still waiting. The
 * last test covers how a colour file path is resolved, without rendering.
 */
#include "app/control/RenderJob.h"

#include "app/control/InOutData.h"
#include "app/control/ProgressCounters.h"
#include "app/control/RenderQueue.h"
#include "support/LogCapture.h"
#include "support/PngReader.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string colorFile = std::string(CARTOLUX_BIN_DIR) + "/blockcolor.conf";
// A real region folder of a 1.18 pre-release world.
const std::string regionFolder = std::string(CARTOLUX_TEST_DATA) + "/region/1.18-pre8";

class RenderJobTest : public TempFolderTest {
protected:
    // Runs one job through a queue, as a Render press does, and returns its outcome.
    JobOutcome render(const InOutData& job, const std::string& imageType = "image") {
        RenderQueue queue(runRenderJob);
        // Counters and options are in place before the push, because the worker may start on the
        // job at once.
        connectProgressCounters(queue, counters);
        queue.setOptions({{"threads", 2}, {"imageType", imageType}, {"colors", colorFile}});
        queue.push(job);
        queue.waitIdle();
        // value() throws if the queue has no outcome, so a lost result fails the test instead of
        // passing as a default one.
        return queue.takeOutcome().value();
    }

    ProgressCounters counters;
    LogCapture log;
};

TEST_F(RenderJobTest, RendersAJavaFolderAndReportsProgressAndTime) {
    std::string output = path("map.png");
    JobOutcome outcome = render({regionFolder, output, 0});
    ASSERT_EQ(outcome.kind, JobOutcome::Kind::Rendered) << outcome.message;
    DecodedPng png = readPng(output);
    EXPECT_GT(png.width, 0u);
    EXPECT_GT(outcome.chunks, 0);
    EXPECT_EQ(counters.firstDone, counters.firstTotal);
    EXPECT_EQ(counters.secondDone, counters.secondTotal);
    // The second step counts chunks, so its total must equal the number the outcome reports.
    EXPECT_EQ(counters.secondTotal, outcome.chunks);
    EXPECT_THAT(log.lines(), ::testing::Contains(::testing::StartsWith("[info] Total: ")));
    EXPECT_THAT(outcomeText(outcome, "log.txt"), ::testing::MatchesRegex("Rendered [0-9]+ chunks to .*map.png in [0-9.]+ s"));
}

TEST_F(RenderJobTest, AMapOutputIsAFolderOfRegionPictures) {
    std::string output = path("image.png");
    JobOutcome outcome = render({regionFolder, output, 0}, "map");
    ASSERT_EQ(outcome.kind, JobOutcome::Kind::Rendered) << outcome.message;
    EXPECT_TRUE(fs::is_directory(output));
    EXPECT_TRUE(fs::exists(fs::path(output) / "r.-1.2.png"));
}

struct RefusedCase {
    const char* name;
    // A function rather than a ready job: the cases are built when the tests are registered,
    // before the fixture's temporary folder exists.
    std::function<InOutData(const TempFolder&)> job;
    const char* message;
};

class RefusedJobs : public RenderJobTest, public ::testing::WithParamInterface<RefusedCase> {};

// Jobs that cannot render end at once with a logged reason and write nothing.
TEST_P(RefusedJobs, EndWithALoggedReason) {
    const RefusedCase& c = GetParam();
    InOutData job = c.job(*this);
    JobOutcome outcome = render(job);
    EXPECT_EQ(outcome.kind, JobOutcome::Kind::Failed);
    EXPECT_THAT(outcome.message, HasSubstr(c.message));
    EXPECT_THAT(log.lines(), ::testing::Contains(HasSubstr("[error] Render failed: ")));
    // Asks for a regular file, not mere existence, because the OutputIsAFolder case creates a
    // folder of that name itself.
    EXPECT_FALSE(fs::is_regular_file(path("out.png")));
    EXPECT_THAT(outcomeText(outcome, "/work/log.txt"), ::testing::EndsWith("See /work/log.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedJobs,
    ::testing::Values(
        RefusedCase{"EmptyFolder", [](const TempFolder& t) { return InOutData{t.folder("empty"), t.path("out.png"), 0}; },
                    "no Minecraft world found in"},
        RefusedCase{"MissingFolder", [](const TempFolder& t) { return InOutData{t.path("gone"), t.path("out.png"), 0}; },
                    "no Minecraft world found in"},
        RefusedCase{"OutputInsideTheWorld",
                    [](const TempFolder& t) {
                        // The region files are copied so that the world is renderable and only the
                        // output place can be refused. The ".." makes world/region/../out.png mean
                        // world/out.png, still inside the world.
                        fs::copy(regionFolder, t.folder("world/region"));
                        return InOutData{t.path("world"), t.path("world/region/../out.png"), 0};
                    },
                    "inside the world folder"},
        RefusedCase{"MissingDimension",
                    [](const TempFolder& t) {
                        // A region folder alone makes this pass as a world, so the refusal is
                        // about the dimension and not about a missing world.
                        t.folder("world/region");
                        return InOutData{t.path("world"), t.path("out.png"), 1};
                    },
                    "has no dimension 1"},
        RefusedCase{"NoOutputFolder",
                    [](const TempFolder& t) { return InOutData{regionFolder, t.path("missing/out.png"), 0}; },
                    "does not exist"},
        RefusedCase{"OutputIsAFolder",
                    [](const TempFolder& t) { return InOutData{regionFolder, t.folder("out.png"), 0}; },
                    "it is a folder"},
        RefusedCase{"NoChunks",
                    [](const TempFolder& t) {
                        // A header of zeros lists no chunks: the file is found as a region, and
                        // the job fails only once nothing has been drawn.
                        t.file("flat/r.0.0.mca", std::string(8192, '\0'));
                        return InOutData{t.path("flat"), t.path("out.png"), 0};
                    },
                    "nothing was drawn"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderJobTest, AMissingColourFileIsRefused) {
    RenderQueue queue(runRenderJob);
    queue.setOptions({{"colors", path("none.conf")}});
    queue.push(InOutData{regionFolder, path("out.png"), 0});
    queue.waitIdle();
    EXPECT_THAT(queue.takeOutcome()->message, HasSubstr("cannot read the block colour file"));
    EXPECT_FALSE(fs::exists(path("out.png")));
}

// Abort pressed while the job waits behind another one: its worker never draws, although
// a worker sets the keep-running flag when its run begins.
TEST_F(RenderJobTest, AnAbortBeforeTheWorkerStartsStopsTheJob) {
    std::promise<void> release;
    // A shared future can be copied into the handler; a plain one can only be moved.
    std::shared_future<void> released = release.get_future().share();
    RenderQueue queue([released](RenderQueue& q, const InOutData& job) {
        if (job.input == "hold") {
            released.wait();
            return JobOutcome{};
        }
        return runRenderJob(q, job);
    });
    queue.setOptions({{"threads", 2}, {"colors", colorFile}});
    queue.push(InOutData{"hold", "", 0});
    queue.push(InOutData{regionFolder, path("out.png"), 0});
    // The abort comes while "hold" still blocks the queue, so the real job is marked before its
    // worker runs; releasing first could let it start drawing.
    queue.abort();
    release.set_value();
    queue.waitIdle();
    // This is the outcome of the job pushed last, not the empty one from "hold".
    EXPECT_EQ(queue.takeOutcome()->kind, JobOutcome::Kind::Aborted);
    EXPECT_FALSE(fs::exists(path("out.png")));
}

TEST(RenderJobColors, ARelativeFileMissingHereIsTakenFromBesideTheProgram) {
    TempFolder program;
    program.file("blockcolor.conf", "x");
    EXPECT_EQ(resolveColorFile("blockcolor.conf", program.path()), program.path("blockcolor.conf"));
    // A name found in neither place, an absolute path and an empty one come back unchanged.
    EXPECT_EQ(resolveColorFile("other.conf", program.path()), "other.conf");
    EXPECT_EQ(resolveColorFile("/abs/blockcolor.conf", program.path()), "/abs/blockcolor.conf");
    EXPECT_EQ(resolveColorFile("", program.path()), "");
}

} // namespace
