#pragma once
// Codes a band of a picture's scanlines as raw deflate blocks (RFC 1951) with Huffman codes
// of their own, for the PNG writer.
//
// Map pictures repeat themselves in runs of equal pixels and from row to row. The coder
// looks for repeats only a few bytes back (one pixel, one byte, two pixels) and one row up,
// instead of hashing every byte as zlib does: it takes a fraction of the time of zlib's
// fastest level for files of about the same size on large pictures. Small pictures, which
// repeat themselves at many other distances, are better left to zlib.
// Runs of zero bytes (the transparent area) are given by their length and cost two bits
// or so per 258 bytes. Each block gets its own Huffman codes, or the fixed ones when
// those are shorter.
//
// Every block is marked as not the last, the band ends on a byte boundary, and nothing in
// it refers back to bytes before it, so bands coded apart join into one stream.

#include "render/png/BitWriter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class PixelDeflater {
public:
    // Appends the band's blocks to `out`, which nothing else may write to meanwhile. With a
    // `rowLength` (the bytes of a scanline) repeats one row up are looked for too.
    explicit PixelDeflater(std::vector<std::uint8_t>& out, std::size_t rowLength = 0);

    // The next `size` bytes of the band; repeats are looked for within them only.
    void add(const std::uint8_t* data, std::size_t size);
    // The next `count` bytes of the band, all zero.
    void addZeros(std::size_t count);
    // Codes what is left and ends the band on a byte boundary.
    void finish();

    // A literal byte (distance 0), a repeat of `lengthOrLiteral` bytes from `distance`
    // bytes back, or (distance `repeatedZeroRun`) `lengthOrLiteral` repeats of the longest
    // match one byte back.
    struct Symbol {
        std::uint16_t lengthOrLiteral;
        std::uint16_t distance;
    };
    static constexpr std::uint16_t repeatedZeroRun = 0xFFFF;
    static constexpr std::size_t literalLengthSymbols = 286;
    static constexpr std::size_t distanceSymbols = 30;

private:
    void addSymbol(Symbol symbol);
    void addMatch(std::size_t length, std::size_t distance);
    // Writes the gathered symbols as one block and starts the next.
    void codeBlock();

    BitWriter writer;
    std::size_t rowLength; // 0 when rows are not known
    // One block's symbols and how often each deflate symbol occurs among them.
    std::vector<Symbol> symbols;
    std::array<std::uint32_t, literalLengthSymbols> literalLengthCounts{};
    std::array<std::uint32_t, distanceSymbols> distanceCounts{};
};
