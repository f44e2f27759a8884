#pragma once
// The window icon: a 256 x 256 top-down map tile of grass land, a sandy beach and water,
// drawn in code. Pixels are RGB, 3 bytes each, 768 bytes per row, no alpha.

#include <cstdint>
#include <vector>

inline constexpr int windowIconSize = 256;

std::vector<std::uint8_t> drawWindowIcon();
