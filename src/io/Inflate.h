#pragma once
// Decompression of deflate data in its three wrappings: gzip (RFC 1952: Java level.dat,
// chunk compression 1), zlib (RFC 1950: chunk compression 2, LevelDB blocks 2) and raw
// deflate (RFC 1951: LevelDB blocks 4). Damaged data is not reported: the result is what
// was inflated before the damage, possibly nothing. Only the first gzip member is read.

#include "common/VectorView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int gzipWindowBits = 31;
inline constexpr int zlibWindowBits = 15;
inline constexpr int rawDeflateWindowBits = -15;

std::vector<std::uint8_t> inflateBytes(VectorView input, int windowBits = gzipWindowBits);

// The same, stopping after maxOutput bytes: deflate expands data up to about 1032 times,
// so a small damaged or hostile input could otherwise ask for gigabytes. A result of
// exactly maxOutput bytes may have been cut.
std::vector<std::uint8_t> inflateAtMost(VectorView input, int windowBits, std::size_t maxOutput);

// The same through zlib's streaming inflater alone. inflateBytes gives the same bytes but
// may take a faster path first.
std::vector<std::uint8_t> inflateStreaming(VectorView input, int windowBits);
