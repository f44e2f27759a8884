/*
 * Checks what Statistics gathers, how it orders and words its report, and that updates from
 * several threads and from another object add up. Report contents are read directly through
 * reportLines, or through LogCapture when the path to the log itself matters. The last test covers
 * timeIt, which measures a callable by running it a given number of times.
 */
#include "render/Statistics.h"

#include "render/TimeIt.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
std::string logText(const LogCapture& log) {
    std::string text;
    for (const auto& line : log.lines()) text += line + "\n";
    return text;
}

// Drops the levels, so tests that care about severity read reportLines themselves.
std::vector<std::string> texts(const Statistics& stats) {
    std::vector<std::string> lines;
    for (const auto& line : stats.reportLines()) lines.push_back(line.text);
    return lines;
}
} // namespace

TEST(Statistics, CleanRunReportsExactlyTheSevenTimers) {
    Statistics stats;
    // Times go in as milliseconds and are reported divided by 1000 with six decimals: 1234.5
    // becomes 1.234500. Timers are listed even at zero, whereas counters at zero are left out.
    stats.addTime(Statistics::Timer::Render, 1234.5);
    std::vector<std::string> expected = {"Lonely: 0.000000",  "Decompress: 0.000000",    "PreParse: 0.000000",
                                         "Parse: 0.000000",   "Render: 1.234500",        "Render Region: 0.000000",
                                         "Render Image: 0.000000"};
    EXPECT_EQ(texts(stats), expected);
}

TEST(Statistics, CountersAboveZeroAndFailureTextsFollowTheTimers) {
    Statistics stats;
    stats.count(Statistics::Counter::Parse);
    stats.count(Statistics::Counter::Compression);
    stats.count(Statistics::Counter::Parse);
    stats.addFailure("Invalid magic");
    stats.addFailure("Chunk not loaded");
    stats.addFailure("Invalid magic");
    auto lines = stats.reportLines();
    // Seven timers, two counters above zero and two distinct failure texts; the repeated text
    // shares one line.
    ASSERT_EQ(lines.size(), 7u + 2u + 2u);
    // Parse was counted first but comes second, so counters follow a fixed order and not that of
    // their first use.
    EXPECT_EQ(lines[7].text, "Compression: 1");
    EXPECT_EQ(lines[7].level, spdlog::level::warn);
    EXPECT_EQ(lines[8].text, "Parse: 2");
    // Failure texts come out in alphabetical order, although "Invalid magic" was added first.
    EXPECT_EQ(lines[9].text, "Chunk not loaded: 1");
    EXPECT_EQ(lines[9].level, spdlog::level::info);
    EXPECT_EQ(lines[10].text, "Invalid magic: 2");
}

TEST(Statistics, ReportGoesToTheLog) {
    Statistics stats;
    stats.count(Statistics::Counter::EmptyChunks);
    LogCapture log;
    stats.report();
    EXPECT_NE(logText(log).find("[info] Render Image: 0.000000"), std::string::npos);
    EXPECT_NE(logText(log).find("[warning] Empty Chunks: 1"), std::string::npos);
}

TEST(Statistics, ConcurrentUpdatesAreNotLost) {
    Statistics stats;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                stats.count(Statistics::Counter::Type);
                stats.addTime(Statistics::Timer::Parse, 1.0);
                stats.addFailure("Chunk not loaded");
            }
        });
    // The threads use stats by reference, so they must be finished before the totals are read and
    // before it goes out of scope.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(stats.counterValue(Statistics::Counter::Type), 4000);
    // Adding 1.0 is exact in a double at this size, so the order in which threads add cannot
    // change the sum.
    EXPECT_DOUBLE_EQ(stats.timerValue(Statistics::Timer::Parse), 4000.0);
    EXPECT_EQ(stats.failureCounts().at("Chunk not loaded"), 4000);
}

TEST(Statistics, AddAllSumsEveryCounterTimerAndFailureText) {
    Statistics run;
    run.count(Statistics::Counter::Parse);
    run.addTime(Statistics::Timer::Decompress, 2.0);
    run.addFailure("Chunk not loaded");
    Statistics job;
    job.count(Statistics::Counter::Parse);
    job.count(Statistics::Counter::EmptyChunks);
    job.addTime(Statistics::Timer::Decompress, 3.0);
    job.addTime(Statistics::Timer::Render, 1.5);
    job.addFailure("Chunk not loaded");
    job.addFailure("Invalid magic");
    // Sums per entry: decompress time becomes 2.0 + 3.0 = 5.0, and the failure text known to both
    // becomes 1 + 1 = 2. A text known just to job is taken over with its count.
    run.addAll(job);
    EXPECT_EQ(run.counterValue(Statistics::Counter::Parse), 2);
    EXPECT_EQ(run.counterValue(Statistics::Counter::EmptyChunks), 1);
    EXPECT_DOUBLE_EQ(run.timerValue(Statistics::Timer::Decompress), 5.0);
    EXPECT_DOUBLE_EQ(run.timerValue(Statistics::Timer::Render), 1.5);
    std::map<std::string, int> expected = {{"Chunk not loaded", 2}, {"Invalid magic", 1}};
    EXPECT_EQ(run.failureCounts(), expected);
    EXPECT_EQ(job.counterValue(Statistics::Counter::EmptyChunks), 1); // the source is left as it was
}

TEST(TimeIt, ReturnsTheMeanMillisecondsPerCall) {
    int calls = 0;
    double mean = timeIt([&] {
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }, 3);
    EXPECT_EQ(calls, 3);
    // sleep_for may sleep longer than asked, so just the lower bound of the mean is certain.
    EXPECT_GE(mean, 2.0);
}
