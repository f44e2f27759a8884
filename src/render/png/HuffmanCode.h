#pragma once
// Canonical Huffman codes as deflate describes them (RFC 1951, 3.2.2): code lengths of at
// most a given number of bits, chosen from how often each symbol occurs, and the codes
// those lengths give.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct HuffmanCode {
    std::vector<std::uint8_t> lengths; // by symbol; 0 for a symbol without a code
    std::vector<std::uint16_t> codes;  // by symbol, bits reversed for writing least significant first

    // A code of lengths up to `longest` bits for symbols occurring `frequencies` times.
    // Symbols that never occur get no code, unless fewer than `fewestCoded` occur: then
    // the first unused ones get one too. A single coded symbol gets one bit; any more
    // make a complete code.
    static HuffmanCode fromFrequencies(std::span<const std::uint32_t> frequencies, int longest,
                                       std::size_t fewestCoded = 1);
    // The canonical code of the given lengths.
    static HuffmanCode fromLengths(std::vector<std::uint8_t> lengths);

    // Bits the symbols take with this code, at the given frequencies.
    std::uint64_t bitsFor(std::span<const std::uint32_t> frequencies) const;
};
