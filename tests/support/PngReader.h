#pragma once
// Test helper: reads a whole 8-bit RGBA PNG back into memory to check written pictures.

#include "render/RGBA.h"

#include <cstdint>
#include <string>
#include <vector>

struct DecodedPng {
    bool ok = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colorType = -1;
    int bitDepth = 0;
    std::vector<RGBA> pixels;

    RGBA at(std::uint32_t x, std::uint32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

DecodedPng readPng(const std::string& path);
