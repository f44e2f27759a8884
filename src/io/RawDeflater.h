#pragma once
// zlib's deflate, writing raw deflate blocks (RFC 1951) that end on a byte boundary and are
// never the last, so that they join other such runs of blocks into one stream. zlib
// searches for repeats at every distance: slower than a coder that knows where a picture
// repeats itself, and worth it for small pictures or where the smallest file counts.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

class RawDeflater {
public:
    // `level` as zlib's: 1 (fastest) to 9 (smallest), or Z_DEFAULT_COMPRESSION.
    explicit RawDeflater(int level = Z_DEFAULT_COMPRESSION);
    ~RawDeflater();
    RawDeflater(const RawDeflater&) = delete;
    RawDeflater& operator=(const RawDeflater&) = delete;

    // Appends `size` bytes from `data` to `out` as such blocks, which refer to no bytes
    // before `data`; false, with `out` as it was, when zlib could not set up or failed.
    bool deflateAll(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

private:
    z_stream stream{};
    bool ready = false;
};
