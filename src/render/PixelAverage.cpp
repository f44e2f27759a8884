#include "render/PixelAverage.h"

#include <cstdint>

namespace {

std::uint8_t weightedChannel(std::uint32_t weightedSum, std::uint32_t sumA) {
    return static_cast<std::uint8_t>((weightedSum + sumA / 2) / sumA);
}

} // namespace

RGBA averageOfFour(RGBA a, RGBA b, RGBA c, RGBA d) {
    const std::uint32_t sumA = std::uint32_t{a.a} + b.a + c.a + d.a;
    if (sumA == 0) return RGBA{};
    auto weighted = [&](std::uint8_t RGBA::*channel) {
        return weightedChannel(std::uint32_t{a.*channel} * a.a + std::uint32_t{b.*channel} * b.a +
                                   std::uint32_t{c.*channel} * c.a + std::uint32_t{d.*channel} * d.a,
                               sumA);
    };
    return RGBA{weighted(&RGBA::r), weighted(&RGBA::g), weighted(&RGBA::b), static_cast<std::uint8_t>((sumA + 2) / 4)};
}

void halveRows(const RGBA* top, const RGBA* bottom, std::size_t width, RGBA* output) {
    const std::size_t pairs = width / 2;
    for (std::size_t i = 0; i < pairs; ++i)
        output[i] = averageOfFour(top[2 * i], top[2 * i + 1], bottom[2 * i], bottom[2 * i + 1]);
    if (width % 2 != 0) output[pairs] = averageOfFour(top[width - 1], RGBA{}, bottom[width - 1], RGBA{});
}
