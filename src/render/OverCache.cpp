/*
 * Extends a remembered run of compositing steps only as far as a caller asks, so later calls with
 * the same pair reuse the earlier steps.
 */
#include "render/OverCache.h"

#include "render/ColorMath.h"

#include <algorithm>

namespace {

constexpr int plainWeight = 128;

} // namespace

RGBA OverCache::compute(RGBA top, RGBA bottom) { return ::over(top, bottom, plainWeight); }

RGBA OverCache::overRepeated(RGBA top, RGBA bottom, int times) {
    if (times < 1) return top;
    const std::uint64_t pair = pairOf(top, bottom);
    Run& run = runs_[static_cast<std::size_t>((pair * goldenRatio) >> (64 - runBits))];
    // Setting known to 0 is enough on a takeover, since entries at or beyond known are not read
    // before being rewritten.
    if (run.pair != pair) {
        run.pair = pair;
        run.known = 0;
    }
    const int kept = std::min(times, Run::longest);
    RGBA result = run.known > 0 ? run.results[static_cast<std::size_t>(run.known - 1)] : top;
    // With 10 steps known and 15 asked for, only five are computed.
    for (; run.known < kept; ++run.known) {
        result = compute(result, bottom);
        run.results[static_cast<std::size_t>(run.known)] = result;
    }
    result = run.results[static_cast<std::size_t>(kept - 1)];
    // Steps past the 64th are computed but not stored.
    for (int step = kept; step < times; ++step) result = compute(result, bottom);
    return result;
}
