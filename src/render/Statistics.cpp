/*
 * Collects counts, timings and failure texts from concurrent jobs and turns them into log lines.
 * Jobs write directly through count, addTime and addFailure, or gather in an object of their own
 * that addAll folds into a shared one; report reads everything back through the getters. Values
 * are read one after another, so a report made while jobs still run may mix earlier and later
 * states.
 */
#include "render/Statistics.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace {
// Both name tables are indexed by the enum's integer value: their order must follow Counter and
// Timer, and their lengths counterCount and timerCount, or reportLines mislabels values or reads
// past the end.
constexpr const char* counterNames[] = {"Compression", "Type", "Parse", "Empty Chunks"};
constexpr const char* timerNames[] = {"Lonely", "Decompress", "PreParse", "Parse",
                                      "Render", "Render Region", "Render Image"};
} // namespace

void Statistics::count(Counter counter) { counters[static_cast<int>(counter)].fetch_add(1); }

void Statistics::addTime(Timer timer, double milliseconds) {
    SyncDouble& target = timers[static_cast<int>(timer)];
    std::unique_lock lock(target.lock);
    target.value += milliseconds;
}

void Statistics::addFailure(const std::string& text) {
    std::unique_lock lock(failuresLock);
    failures.push_back(text);
}

void Statistics::addAll(const Statistics& other) {
    for (int i = 0; i < counterCount; ++i) counters[i].fetch_add(other.counters[i].load());
    // timerValue has released the other object's lock before addTime takes this one's.
    for (int i = 0; i < timerCount; ++i) addTime(static_cast<Timer>(i), other.timerValue(static_cast<Timer>(i)));
    // The texts are copied first so that the two failure locks are not held together; two objects
    // merging into each other therefore cannot deadlock.
    std::vector<std::string> texts;
    {
        std::shared_lock lock(other.failuresLock);
        texts = other.failures;
    }
    if (texts.empty()) return;
    std::unique_lock lock(failuresLock);
    failures.insert(failures.end(), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
}

int Statistics::counterValue(Counter counter) const { return counters[static_cast<int>(counter)].load(); }

double Statistics::timerValue(Timer timer) const {
    const SyncDouble& source = timers[static_cast<int>(timer)];
    std::shared_lock lock(source.lock);
    return source.value;
}

std::map<std::string, int> Statistics::failureCounts() const {
    std::vector<std::string> copy;
    {
        std::shared_lock lock(failuresLock);
        copy = failures;
    }
    std::map<std::string, int> counts;
    for (const auto& text : copy) ++counts[text];
    return counts;
}

std::vector<Statistics::ReportLine> Statistics::reportLines() const {
    std::vector<ReportLine> lines;
    // Timers are listed even at zero. Stored milliseconds are printed as seconds: 1500 gives
    // "1.500000".
    for (int i = 0; i < timerCount; ++i)
        lines.push_back({spdlog::level::info,
                         fmt::format("{}: {:.6f}", timerNames[i], timerValue(static_cast<Timer>(i)) / 1000)});
    for (int i = 0; i < counterCount; ++i) {
        int value = counterValue(static_cast<Counter>(i));
        if (value > 0) lines.push_back({spdlog::level::warn, fmt::format("{}: {}", counterNames[i], value)});
    }
    for (const auto& [text, occurrences] : failureCounts())
        lines.push_back({spdlog::level::info, fmt::format("{}: {}", text, occurrences)});
    return lines;
}

void Statistics::report() const {
    for (const auto& line : reportLines()) spdlog::log(line.level, "{}", line.text);
}
