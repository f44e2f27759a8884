#pragma once
// The 32-bit xxHash of a byte range. The block framing of LZ4-compressed chunks stores it
// (seed 0x9747b28c, top four bits cleared) to detect damaged blocks.

#include "common/VectorView.h"

#include <cstdint>

std::uint32_t xxHash32(VectorView bytes, std::uint32_t seed);
