#include "io/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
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

    // Inflates into the end of `output`, growing it, until the stream ends, fails, needs
    // input that is not there, or `output` holds maxOutput bytes.
    void inflateInto(std::vector<std::uint8_t>& output, std::size_t maxOutput) {
        if (!ready) return;
        std::size_t step = std::max<std::size_t>(4096, static_cast<std::size_t>(stream.avail_in) * 4);
        std::size_t produced = output.size();
        while (produced < maxOutput) {
            step = std::min(step, maxOutput - produced);
            output.resize(produced + step);
            stream.next_out = output.data() + produced;
            stream.avail_out = static_cast<uInt>(step);
            int status = inflate(&stream, Z_NO_FLUSH);
            produced += step - stream.avail_out;
            if (status != Z_OK || stream.avail_out != 0) break;
            step = std::min<std::size_t>(step * 2, 1u << 26);
        }
        output.resize(produced);
    }

private:
    z_stream stream{};
    bool ready = false;
};

#ifdef CARTOLUX_HAVE_LIBDEFLATE
// Whether libdeflate accepts exactly what zlib accepts for this wrapping. zlib checks the
// optional gzip header checksum (flag bit 1) and libdeflate does not, so such headers go
// to zlib alone.
bool wholeBufferAgrees(VectorView input, int windowBits) {
    if (windowBits == gzipWindowBits) return input.size() > 3 && (input[3] & 0x02) == 0;
    return windowBits == zlibWindowBits || windowBits == rawDeflateWindowBits;
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// libdeflate inflates a whole buffer at once, several times faster than zlib, but needs
// room for all of the output. Gives false (and leaves the work to zlib) when the data is
// damaged in any way, so damaged data yields exactly what zlib yields.
bool inflateWhole(VectorView input, int windowBits, std::size_t maxOutput, std::vector<std::uint8_t>& output) {
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) return false;
    std::size_t capacity = std::max<std::size_t>(64 * 1024, input.size() * 8);
    if (windowBits == gzipWindowBits && input.size() >= 18) {
        // The gzip trailer ends with the size of the content modulo 2^32; deflate cannot
        // expand data more than about 1032 times, so a damaged size cannot ask for more.
        const std::uint8_t* size = input.end() - 4;
        std::size_t stated = size[0] | size[1] << 8 | size[2] << 16 | static_cast<std::size_t>(size[3]) << 24;
        capacity = std::clamp<std::size_t>(stated, 1, input.size() * 1032);
    }
    capacity = std::min(capacity, maxOutput);
    for (int attempt = 0; attempt < 4; ++attempt, capacity = std::min(capacity * 4, maxOutput)) {
        output.resize(capacity);
        std::size_t read = 0, written = 0;
        libdeflate_result result;
        if (windowBits == gzipWindowBits)
            result = libdeflate_gzip_decompress_ex(decompressor.get(), input.data(), input.size(), output.data(),
                                                   output.size(), &read, &written);
        else if (windowBits == zlibWindowBits)
            result = libdeflate_zlib_decompress_ex(decompressor.get(), input.data(), input.size(), output.data(),
                                                   output.size(), &read, &written);
        else
            result = libdeflate_deflate_decompress_ex(decompressor.get(), input.data(), input.size(), output.data(),
                                                      output.size(), &read, &written);
        if (result == LIBDEFLATE_SUCCESS) {
            output.resize(written);
            return true;
        }
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || capacity == maxOutput) break;
    }
    output.clear();
    return false;
}
#endif

std::vector<std::uint8_t> streamAtMost(VectorView input, int windowBits, std::size_t maxOutput) {
    std::vector<std::uint8_t> output;
    if (input.empty()) return output;
    InflateStream stream(input, windowBits);
    stream.inflateInto(output, maxOutput);
    return output;
}

} // namespace

std::vector<std::uint8_t> inflateStreaming(VectorView input, int windowBits) {
    return streamAtMost(input, windowBits, SIZE_MAX);
}

std::vector<std::uint8_t> inflateAtMost(VectorView input, int windowBits, std::size_t maxOutput) {
#ifdef CARTOLUX_HAVE_LIBDEFLATE
    std::vector<std::uint8_t> output;
    if (wholeBufferAgrees(input, windowBits) && !input.empty() && inflateWhole(input, windowBits, maxOutput, output))
        return output;
#endif
    return streamAtMost(input, windowBits, maxOutput);
}

std::vector<std::uint8_t> inflateBytes(VectorView input, int windowBits) {
    return inflateAtMost(input, windowBits, SIZE_MAX);
}
