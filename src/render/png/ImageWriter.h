#pragma once
// Writes one picture as an 8-bit RGBA PNG (colour type 6, no interlacing, unfiltered rows),
// streaming it band by band: the only pixel memory is one band of rows per thread. With
// more than one thread, encoder threads that live as long as the picture deflate the bands
// in parallel (see ScanlineDeflater.h). Producers fill only the stretches of a row they
// have (see ImageRow.h): the transparent rest is never copied or scanned.
// Every open output file holds an open-file slot.

#include "render/png/ImageRow.h"

#include <cstdint>
#include <functional>
#include <string>

class ImageWriter {
public:
    // Fills row `row` (0 .. height - 1) of `width` pixels, which arrives transparent. With
    // more than one thread the producer is called from several threads at once, each time
    // for a different row.
    using RowProducer = std::function<void(std::uint32_t row, ImageRow& pixels)>;

    // The largest width and height written, as libpng allows by default.
    static constexpr std::uint32_t largestSide = 1000000;

    ImageWriter(std::uint32_t width, std::uint32_t height, int threads = 1)
        : width(width), height(height), threads(threads < 1 ? 1 : threads) {}

    // True when the file was written completely. A failure is logged at error level with
    // the path, and a partly written file is removed. Never throws.
    bool write(const std::string& path, const RowProducer& produceRow) const;

    // The same work; failures are thrown as std::runtime_error with the reason.
    void writePng(const std::string& path, const RowProducer& produceRow) const;

    std::uint32_t width;
    std::uint32_t height;
    int threads;
    // Deflated by zlib at its best level: dense maps take about half the bytes, and several
    // times as long to write.
    bool smallest = false;
    // Called when the picture fails while other threads may still be inside the row
    // producer; it must make them return soon. Not needed for producers that never wait.
    std::function<void()> abandon;
};
