#pragma once
// The LZ4 framing of chunk compression 4: a sequence of blocks, each
//   8 bytes   magic "LZ4Block"
//   1 byte    token: method in the high nibble (0x10 stored, 0x20 LZ4), level in the low
//   int32 LE  compressed length
//   int32 LE  decompressed length
//   int32 LE  checksum: xxHash32 of the decompressed bytes, seed 0x9747b28c, & 0x0FFFFFFF
//   the compressed bytes
// A block with both lengths 0 ends the stream.
//
// Decoding never writes past a block's stated decompressed length. Damage of any kind (a
// bad header, a cut block, LZ4 data that does not decode to the stated length, a wrong
// checksum) ends the output with the blocks before the damaged one, as damaged deflate
// data yields what was inflated before the damage. A stream whose content is longer than
// `limit` gives nothing at all, as an over-long deflate stream does (Inflate.h).

#include "common/VectorView.h"
#include "io/Inflate.h"

#include <cstdint>
#include <vector>

inline constexpr std::uint32_t lz4BlockChecksumSeed = 0x9747B28Cu;
inline constexpr std::uint32_t lz4BlockChecksumMask = 0x0FFFFFFFu;
inline constexpr std::size_t lz4BlockHeaderSize = 21;
inline constexpr std::uint8_t lz4BlockStored = 0x10;
inline constexpr std::uint8_t lz4BlockCompressed = 0x20;

std::vector<std::uint8_t> decodeLz4BlockStream(VectorView input, std::size_t limit = inflateLimit);
