#include "render/OverCache.h"

#include "render/ColorMath.h"

#include <bit>

namespace {

constexpr int plainWeight = 128;
constexpr std::uint64_t goldenRatio = 0x9E3779B97F4A7C15u;

} // namespace

RGBA OverCache::over(RGBA top, RGBA bottom) {
    std::uint64_t pair = (std::uint64_t{std::bit_cast<std::uint32_t>(top)} << 32) | std::bit_cast<std::uint32_t>(bottom);
    Slot& slot = slots_[static_cast<std::size_t>((pair * goldenRatio) >> (64 - slotBits))];
    if (slot.pair != pair) {
        slot.pair = pair;
        slot.result = ::over(top, bottom, plainWeight);
    }
    return slot.result;
}
