#pragma once
// Writes one picture as an 8-bit RGBA PNG (colour type 6, no interlacing, unfiltered rows
// at zlib's fastest level), streaming it row by row: the only pixel memory is one row
// buffer. Every open output file holds an open-file slot.

#include "render/RGBA.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ImageWriter {
public:
    // Fills row `row` (0 .. height - 1). The buffer holds `width` pixels and arrives filled
    // with transparent black.
    using RowProducer = std::function<void(std::uint32_t row, std::vector<RGBA>& pixels)>;

    ImageWriter(std::uint32_t width, std::uint32_t height) : width(width), height(height) {}

    // True when the file was written completely. A failure is logged at error level with
    // the path, and a partly written file is removed. Never throws.
    bool write(const std::string& path, const RowProducer& produceRow) const;

    // The same work; failures are thrown as std::runtime_error with the reason.
    void writePng(const std::string& path, const RowProducer& produceRow) const;

    std::uint32_t width;
    std::uint32_t height;
};
