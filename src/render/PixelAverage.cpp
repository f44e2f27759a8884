/*
 * Halves a picture's resolution one 2 x 2 block at a time, with a short path for opaque blocks and
 * an alpha-weighted one for the rest.
 */
#include "render/PixelAverage.h"

#include <cstdint>

namespace {

// Adding half the divisor rounds to nearest.
std::uint8_t weightedChannel(std::uint32_t weightedSum, std::uint32_t sumA) {
    return static_cast<std::uint8_t>(sumA == 0 ? 0 : (weightedSum + sumA / 2) / sumA);
}

} // namespace

RGBA averageOfFour(RGBA a, RGBA b, RGBA c, RGBA d) {
    const std::uint32_t sumA = std::uint32_t{a.a} + b.a + c.a + d.a;
    if (sumA == 0) return {};
    // Four opaque pixels, most of a map: (sum x 255 + 510) / 1020 is exactly (sum + 2) / 4.
    if (sumA == 4 * 255) {
        auto plain = [&](std::uint8_t RGBA::*channel) {
            return static_cast<std::uint8_t>((std::uint32_t{a.*channel} + b.*channel + c.*channel + d.*channel + 2) / 4);
        };
        return {plain(&RGBA::r), plain(&RGBA::g), plain(&RGBA::b), 255};
    }
    // One opaque pixel of value 200 beside three transparent ones gives (51000 + 127) / 255 = 200,
    // so the colour survives, while alpha falls to (255 + 2) / 4 = 64.
    auto weighted = [&](std::uint8_t RGBA::*channel) {
        std::uint32_t sum = std::uint32_t{a.*channel} * a.a + std::uint32_t{b.*channel} * b.a +
                            std::uint32_t{c.*channel} * c.a + std::uint32_t{d.*channel} * d.a;
        return weightedChannel(sum, sumA);
    };
    return {weighted(&RGBA::r), weighted(&RGBA::g), weighted(&RGBA::b), static_cast<std::uint8_t>((sumA + 2) / 4)};
}
