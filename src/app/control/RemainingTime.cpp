#include "app/control/RemainingTime.h"

#include <fmt/format.h>

#include <algorithm>

float progressFraction(int done, int total) {
    if (total <= 0) return 0.0f;
    return float(done) / float(total);
}

std::string remainingTimeText(float firstFraction, float secondFraction, float elapsedSeconds) {
    const float done = (firstFraction + secondFraction) * 0.5f;
    if (!(done > 0.0f) || !(elapsedSeconds > 0.0f)) return "00:00";
    // Both fractions may pass 1 when a worker announces too small a total; a negative
    // estimate reads as nothing left.
    const double left = std::max(0.0, double(elapsedSeconds) / done - elapsedSeconds);
    const long long seconds = left > 1e12 ? 999999999LL : static_cast<long long>(left);
    const long long hours = seconds / 3600;
    const long long minutes = seconds % 3600 / 60;
    if (hours > 0) return fmt::format("{:02d}:{:02d}:{:02d}", hours, minutes, seconds % 60);
    return fmt::format("{:02d}:{:02d}", minutes, seconds % 60);
}
