#pragma once
// One pixel or colour: four bytes R, G, B, A in this order, which is also the byte layout
// of an 8-bit RGBA PNG row. Transparent black (all zero) stands for anything unknown.

#include <cstdint>

struct RGBA {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(const RGBA&, const RGBA&) = default;
};

static_assert(sizeof(RGBA) == 4, "RGBA must be exactly four bytes");
