#pragma once
// Compresses the scanlines of a PNG picture in independent bands, so that several threads
// can deflate one picture and the bands still join into one zlib stream.
//
// A band is a run of raw deflate blocks (RFC 1951) that ends byte-aligned and never refers
// back to data before it, so bands in order, framed by the zlib header and the trailer of
// finishZlibStream, form one valid stream. Inside a band, long runs of zero bytes (wholly
// transparent stretches of a map, including the filter bytes between them) are coded
// directly as repeats of the previous byte, at next to no cost; everything else goes
// through zlib at its fastest level.

#include <cstddef>
#include <cstdint>
#include <vector>

struct DeflatedBand {
    std::vector<std::uint8_t> bytes; // raw deflate blocks, byte-aligned, not final
    std::uint32_t adler = 1;         // Adler-32 of the band's uncompressed bytes
    std::size_t rawSize = 0;
};

// Deflates `raw` as one band. Throws std::runtime_error when zlib fails.
DeflatedBand deflateBand(const std::uint8_t* raw, std::size_t size);

// The two-byte zlib header for a stream of such bands.
std::vector<std::uint8_t> zlibStreamHeader();
// Appends the final empty block and the Adler-32 of all bands to `out`.
void finishZlibStream(std::uint32_t adler, std::vector<std::uint8_t>& out);
// The Adler-32 of `first` followed by `second`, which has `secondSize` bytes.
std::uint32_t combineAdler(std::uint32_t first, std::uint32_t second, std::size_t secondSize);
