#include "io/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

#ifdef CARTOLUX_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace {

// A zlib inflate stream that is always ended.
class InflateStream {
public:
    InflateStream(VectorView input, int windowBits) {
        stream.next_in = const_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(std::min<std::size_t>(input.size(), UINT_MAX));
        ready = inflateInit2(&stream, windowBits) == Z_OK;
    }
    ~InflateStream() {
        if (ready) inflateEnd(&stream);
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    // Inflates into `output`, growing it, until the stream ends, fails, needs input that is
    // not there or gives more than `limit` bytes. The output may hold limit + 1 bytes: the
    // one byte more tells a content of exactly `limit` bytes from a longer one.
    InflateStatus inflateInto(std::vector<std::uint8_t>& output, std::size_t limit) {
        if (!ready) return InflateStatus::Damaged;
        const std::size_t room = limit + 1;
        std::size_t step = std::clamp<std::size_t>(static_cast<std::size_t>(stream.avail_in) * 4, 4096, room);
        std::size_t produced = 0;
        while (true) {
            output.resize(produced + step);
            stream.next_out = output.data() + produced;
            stream.avail_out = static_cast<uInt>(step);
            int status = inflate(&stream, Z_NO_FLUSH);
            produced += step - stream.avail_out;
            if (produced > limit) {
                std::vector<std::uint8_t>().swap(output);
                return InflateStatus::TooLarge;
            }
            output.resize(produced);
            if (status == Z_STREAM_END) return InflateStatus::Complete;
            if (status != Z_OK || stream.avail_out != 0) return InflateStatus::Damaged;
            step = std::min<std::size_t>({step * 2, std::size_t{1} << 26, room - produced});
        }
    }

private:
    z_stream stream{};
    bool ready = false;
};

Inflated inflateWithZlib(VectorView input, int windowBits, std::size_t limit) {
    Inflated result;
    if (input.empty()) return result;
    InflateStream stream(input, windowBits);
    result.status = stream.inflateInto(result.bytes, limit);
    return result;
}

#ifdef CARTOLUX_HAVE_LIBDEFLATE
// Whether libdeflate may judge this data. zlib checks the optional gzip header checksum
// (flag bit 1) and libdeflate does not, so such headers go to zlib alone.
bool libdeflateMayJudge(VectorView input, int windowBits) {
    if (input.empty()) return false;
    if (windowBits == gzipWindowBits) return input.size() > 3 && (input[3] & 0x02) == 0;
    return windowBits == zlibWindowBits || windowBits == rawDeflateWindowBits;
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

libdeflate_result decompressInto(libdeflate_decompressor* decompressor, VectorView input, int windowBits,
                                 std::uint8_t* output, std::size_t room, std::size_t& written) {
    std::size_t read = 0;
    if (windowBits == gzipWindowBits)
        return libdeflate_gzip_decompress_ex(decompressor, input.data(), input.size(), output, room, &read, &written);
    if (windowBits == zlibWindowBits)
        return libdeflate_zlib_decompress_ex(decompressor, input.data(), input.size(), output, room, &read, &written);
    return libdeflate_deflate_decompress_ex(decompressor, input.data(), input.size(), output, room, &read, &written);
}

// The first room to offer: the gzip trailer ends with the size of the content modulo 2^32,
// exact for sound data; otherwise a guess from the input. Deflate cannot expand data more
// than about 1032 times, so a damaged size cannot ask for more than that.
std::size_t firstCapacity(VectorView input, int windowBits, std::size_t limit) {
    std::size_t capacity = std::max<std::size_t>(64 * 1024, input.size() * 8);
    if (windowBits == gzipWindowBits && input.size() >= 18) {
        const std::uint8_t* size = input.end() - 4;
        std::size_t stated = size[0] | size[1] << 8 | size[2] << 16 | static_cast<std::size_t>(size[3]) << 24;
        capacity = std::clamp<std::size_t>(stated, 1, input.size() * 1032);
    }
    return std::min(capacity, limit);
}

// libdeflate inflates a whole buffer at once, several times faster than zlib, but needs
// room for all of the output: the room grows up to the limit. It gives Damaged (with no
// bytes) for damage of any kind.
Inflated inflateWithLibdeflate(VectorView input, int windowBits, std::size_t limit) {
    Inflated result;
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) return result;
    for (std::size_t capacity = firstCapacity(input, windowBits, limit);;
         capacity = std::min(capacity * 4, limit)) {
        // The room is not cleared (most of it is never written) and a failed attempt's is
        // freed before the next, which halves the peak memory; the content is copied out.
        std::unique_ptr<std::uint8_t[]> room = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
        std::size_t written = 0;
        libdeflate_result outcome = decompressInto(decompressor.get(), input, windowBits, room.get(), capacity, written);
        if (outcome == LIBDEFLATE_SUCCESS) {
            result.bytes.assign(room.get(), room.get() + written);
            result.status = InflateStatus::Complete;
            return result;
        }
        if (outcome != LIBDEFLATE_INSUFFICIENT_SPACE || capacity >= limit) {
            if (outcome == LIBDEFLATE_INSUFFICIENT_SPACE) result.status = InflateStatus::TooLarge;
            return result;
        }
    }
}
#endif

// The verdict of two decoders: whichever read the data whole gives the content (sound
// deflate data has only one), else it is too large when either found it so, else it is
// damaged with zlib's bytes before the damage. A decoder that went past the limit decides
// alone: the other cannot read the same data whole within the limit.
Inflated combine(Inflated zlib, Inflated other) {
    if (other.status == InflateStatus::Complete) return other;
    if (zlib.status == InflateStatus::Damaged && other.status == InflateStatus::TooLarge) return other;
    return zlib;
}

bool decided(const Inflated& result) { return result.status != InflateStatus::Damaged; }

} // namespace

Inflated inflateWithStatus(VectorView input, int windowBits, std::size_t limit) {
#ifdef CARTOLUX_HAVE_LIBDEFLATE
    if (libdeflateMayJudge(input, windowBits)) {
        Inflated fast = inflateWithLibdeflate(input, windowBits, limit);
        if (decided(fast)) return fast;
        Inflated zlib = inflateWithZlib(input, windowBits, limit);
        if (zlib.status == InflateStatus::Complete) return zlib;
        return combine(std::move(zlib), std::move(fast));
    }
#endif
    return inflateWithZlib(input, windowBits, limit);
}

Inflated inflateStreamingWithStatus(VectorView input, int windowBits, std::size_t limit) {
    Inflated zlib = inflateWithZlib(input, windowBits, limit);
#ifdef CARTOLUX_HAVE_LIBDEFLATE
    if (!decided(zlib) && libdeflateMayJudge(input, windowBits))
        return combine(std::move(zlib), inflateWithLibdeflate(input, windowBits, limit));
#endif
    return zlib;
}

std::vector<std::uint8_t> inflateBytes(VectorView input, int windowBits, std::size_t limit) {
    return inflateWithStatus(input, windowBits, limit).bytes;
}

std::vector<std::uint8_t> inflateStreaming(VectorView input, int windowBits, std::size_t limit) {
    return inflateStreamingWithStatus(input, windowBits, limit).bytes;
}

#ifdef CARTOLUX_HAVE_LIBDEFLATE
struct BlockInflater::Fast {
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor{libdeflate_alloc_decompressor()};
    std::unique_ptr<std::uint8_t[]> room;
    std::size_t roomSize = 0;

    // Inflates into the room, growing it as inflateWithLibdeflate would; false when the
    // data is not read whole within the limit.
    bool inflate(VectorView input, int windowBits, std::size_t limit, VectorView& content) {
        if (!decompressor || !libdeflateMayJudge(input, windowBits)) return false;
        for (std::size_t capacity = std::min(std::max(roomSize, firstCapacity(input, windowBits, limit)), limit);;
             capacity = std::min(capacity * 4, limit)) {
            if (capacity > roomSize) {
                room.reset();
                room = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
                roomSize = capacity;
            }
            std::size_t written = 0;
            const libdeflate_result outcome =
                decompressInto(decompressor.get(), input, windowBits, room.get(), capacity, written);
            if (outcome == LIBDEFLATE_SUCCESS) {
                content = VectorView(room.get(), written);
                return true;
            }
            if (outcome != LIBDEFLATE_INSUFFICIENT_SPACE || capacity >= limit) return false;
        }
    }
};
#else
struct BlockInflater::Fast {
    bool inflate(VectorView, int, std::size_t, VectorView&) { return false; }
};
#endif

BlockInflater::BlockInflater() : fast(std::make_unique<Fast>()) {}
BlockInflater::~BlockInflater() = default;

InflateStatus BlockInflater::inflate(VectorView input, int windowBits, std::size_t limit, VectorView& content) {
    if (fast->inflate(input, windowBits, limit, content)) return InflateStatus::Complete;
    slow = inflateWithStatus(input, windowBits, limit);
    content = VectorView(slow.bytes);
    return slow.status;
}
