/*
 * Compresses a buffer with one zlib call and writes byte vectors to disk, replacing what a file
 * held before.
 */
#include "support/Deflate.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

std::vector<std::uint8_t> deflateBytes(VectorView input, int windowBits, int level) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // The output is sized for the worst case up front, because a single Z_FINISH call has to
    // complete the stream; any status but Z_STREAM_END counts as failure.
    std::vector<std::uint8_t> output(deflateBound(&stream, input.size()) + 32);
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    int status = deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    // Freed before the status is tested, so that the throw below does not leak it.
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate");
    return output;
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
