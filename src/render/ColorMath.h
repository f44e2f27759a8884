#pragma once
// Colour arithmetic of the render passes, in 32-bit floats. Every channel result is
// truncated toward zero and keeps its low 8 bits, so results match to the last bit
// wherever they are computed.

#include "render/RGBA.h"

#include <cstdint>

// Composites `top` over `bottom`, scaling the bottom colour's channels by weight / 128
// (128 leaves them as they are). A fully opaque bottom gives an opaque result.
RGBA over(RGBA top, RGBA bottom, int weight);

// Each of R, G, B moved from a toward b by t; A stays a's.
RGBA lerp(RGBA a, RGBA b, float t);

// Height y within [minY, maxY] as 0..255 (0 at minY, 255 at maxY); 0 when the range is
// empty, as for a chunk without sections.
int remapHeight(float y, std::int32_t minY, std::int32_t maxY);

// A float truncated toward zero, its low 8 bits; 0 for values no int can hold.
std::uint8_t channelOf(float value);
