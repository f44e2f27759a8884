/*
 * Compresses each input on its own with one zlib stream that is set up once and reset per call,
 * which spares repeated allocation.
 */
#include "io/RawDeflater.h"

#include "io/Inflate.h"

#include <limits>

RawDeflater::RawDeflater(int level) {
    ready = deflateInit2(&stream, level, Z_DEFLATED, rawDeflateWindowBits, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

RawDeflater::~RawDeflater() {
    if (ready) deflateEnd(&stream);
}

bool RawDeflater::deflateAll(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    // Halving the limit leaves space for `room`, which is larger than `size` and must also fit
    // zlib's uInt.
    if (!ready || size > std::numeric_limits<uInt>::max() / 2 || deflateReset(&stream) != Z_OK) return false;
    const std::size_t start = out.size();
    // Room for the worst case and the empty stored block that ends the flush.
    const std::size_t room = deflateBound(&stream, static_cast<uLong>(size)) + 16;
    // This may move the vector's memory, so `data` must not point into `out`.
    out.resize(start + room);
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data() + start;
    stream.avail_out = static_cast<uInt>(room);
    const int result = deflate(&stream, Z_SYNC_FLUSH);
    // A completely filled output may mean that the flush is unfinished, so it counts as failure.
    if (result != Z_OK || stream.avail_in != 0 || stream.avail_out == 0) {
        out.resize(start);
        return false;
    }
    out.resize(out.size() - stream.avail_out);
    return true;
}
