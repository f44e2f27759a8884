#pragma once
// One colour or pixel: four bytes in the order R, G, B, A (A = 255 is fully opaque,
// 0 fully transparent). The same layout serves block colours, pixels and PNG rows.
// Transparent black, the value-initialised RGBA, stands for anything unknown.

#include <cstdint>

struct RGBA {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    bool operator==(const RGBA&) const = default;
};

static_assert(sizeof(RGBA) == 4, "pixels are written to PNG rows as they are");
