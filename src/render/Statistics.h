#pragma once
// What one render run counts and times: four failure counters, seven stage timers (in
// milliseconds, summed over all threads) and the texts of single failures. Every value has
// its own lock, so stages running on different threads never wait for each other here.

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include <spdlog/common.h>

class Statistics {
public:
    enum class Counter { Compression, Type, Parse, EmptyChunks };
    enum class Timer { Lonely, Decompress, PreParse, Parse, Render, RenderRegion, RenderImage };

    struct ReportLine {
        spdlog::level::level_enum level;
        std::string text;
    };

    void count(Counter counter);
    void addTime(Timer timer, double milliseconds);
    void addFailure(const std::string& text);
    // Adds every counter, timer and failure text of `other`: a job that counts many
    // chunks into a statistics of its own takes the run's locks once, not per chunk.
    void addAll(const Statistics& other);

    int counterValue(Counter counter) const;
    double timerValue(Timer timer) const;
    // Each distinct failure text with its number of occurrences, ordered by text.
    std::map<std::string, int> failureCounts() const;

    // The report, line by line: every timer in seconds, the counters above zero, then
    // every failure text with its count.
    std::vector<ReportLine> reportLines() const;
    // Writes reportLines() to the default logger.
    void report() const;

private:
    static constexpr int counterCount = 4;
    static constexpr int timerCount = 7;

    struct SyncDouble {
        mutable std::shared_mutex lock;
        double value = 0;
    };

    std::array<std::atomic<int>, counterCount> counters{};
    std::array<SyncDouble, timerCount> timers;
    mutable std::shared_mutex failuresLock;
    std::vector<std::string> failures;
};
