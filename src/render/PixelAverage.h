#pragma once
// The average of 2 x 2 pixels, with alpha taken into account: each pixel's colour counts
// by its alpha, so a coast against transparent water keeps its colour instead of fading
// to black, and the alpha is the mean alpha. In integers, sumA the sum of the alphas:
//     channel = sumA == 0 ? 0 : (sum of channel x alpha + sumA / 2) / sumA
//     alpha   = (sumA + 2) / 4
// Downscaled pictures average N x N pixels by halving N = 2^k times with this, as the
// levels of a zoomable map do, so both give the same pixels.

#include "render/RGBA.h"

#include <cstddef>

RGBA averageOfFour(RGBA a, RGBA b, RGBA c, RGBA d);

// Halves two rows of `width` pixels into one of (width + 1) / 2: output pixel i averages
// pixels 2i and 2i + 1 of both rows; a missing pixel past an odd width counts as
// transparent.
void halveRows(const RGBA* top, const RGBA* bottom, std::size_t width, RGBA* output);
