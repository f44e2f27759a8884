#pragma once
// One pixel of a picture at half the size: the average of the 2 x 2 pixels it covers,
// weighted by their alpha, so that transparent neighbours neither darken nor tint the
// drawn ones (an island's coast keeps its colour and only becomes more transparent).
// Integer arithmetic only, rounded to nearest, so every program computes the same bytes.

#include "render/RGBA.h"

// Each colour channel is (sum of channel x alpha + sumA / 2) / sumA, 0 when every pixel is
// fully transparent; alpha is (sumA + 2) / 4.
RGBA averageOfFour(RGBA a, RGBA b, RGBA c, RGBA d);
