/*
 * Blends and scales colours in floats and brings each result back to an integer through
 * truncated().
 */
#include "render/ColorMath.h"

namespace {

constexpr float byteToUnit = 0.003921569f; // 1 / 255
constexpr float weightToUnit = 0.0078125f; // 1 / 128
constexpr float intLimit = 2147483648.0f;

int truncated(float value) {
    // Converting a float that no int can hold is undefined. The condition is negated so that NaN,
    // which fails both comparisons, also gives 0.
    if (!(value > -intLimit && value < intLimit)) return 0;
    return static_cast<int>(value);
}

} // namespace

std::uint8_t channelOf(float value) { return static_cast<std::uint8_t>(truncated(value) & 0xFF); }

RGBA over(RGBA top, RGBA bottom, int weight) {
    if (bottom.a == 0) return top;
    // The bottom colour comes back unscaled here: weight counts only where both colours are
    // visible.
    if (top.a == 0) return bottom;
    float d = top.a * byteToUnit;
    float e = bottom.a * byteToUnit * (1 - d);
    float f = d + e;
    RGBA result{};
    if (f > 0) {
        float l = weight * weightToUnit;
        result.r = channelOf((bottom.r * l * e + top.r * d) / f);
        result.g = channelOf((bottom.g * l * e + top.g * d) / f);
        result.b = channelOf((bottom.b * l * e + top.b * d) / f);
        result.a = channelOf(f * 255);
    }
    // Rounding can leave f just below 1, which would truncate to 254.
    if (bottom.a == 255) result.a = 255;
    return result;
}

RGBA lerp(RGBA a, RGBA b, float t) {
    return {channelOf(a.r * (1 - t) + b.r * t), channelOf(a.g * (1 - t) + b.g * t),
            channelOf(a.b * (1 - t) + b.b * t), a.a};
}

int remapHeight(float y, std::int32_t minY, std::int32_t maxY) {
    if (maxY <= minY) return 0;
    auto low = static_cast<float>(minY);
    auto high = static_cast<float>(maxY);
    // Not clamped: y outside the range gives values outside 0..255. For -64..320, y = 128 gives
    // 0.5 * 255, truncated to 127.
    return truncated((y - low) / (high - low) * 255);
}
