#include "render/ScanlineDeflater.h"

#include <zlib.h>

#ifdef CARTOLUX_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Zero runs shorter than this are left to zlib, which codes them about as well.
constexpr std::size_t shortestZeroRun = 512;
constexpr std::size_t longestMatch = 258;

// Writes deflate bits least significant first, as RFC 1951 orders them.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out(out) {}

    void bits(std::uint32_t value, int count) {
        buffer |= static_cast<std::uint64_t>(value) << used;
        used += count;
        while (used >= 8) {
            out.push_back(static_cast<std::uint8_t>(buffer));
            buffer >>= 8;
            used -= 8;
        }
    }
    // Huffman codes are defined most significant bit first.
    void code(std::uint32_t value, int count) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < count; ++i) reversed |= ((value >> i) & 1u) << (count - 1 - i);
        bits(reversed, count);
    }
    void alignToByte() {
        if (used > 0) bits(0, 8 - used);
    }
    // `count` zero bits, whole bytes of them at once.
    void zeroBits(std::size_t count) {
        std::size_t toByte = static_cast<std::size_t>((8 - used) % 8);
        if (count <= toByte) {
            bits(0, static_cast<int>(count));
            return;
        }
        bits(0, static_cast<int>(toByte));
        count -= toByte;
        out.resize(out.size() + count / 8, 0);
        bits(0, static_cast<int>(count % 8));
    }

private:
    std::vector<std::uint8_t>& out;
    std::uint64_t buffer = 0;
    int used = 0;
};

// The header of a dynamic-Huffman block that knows three literal/length symbols: match
// length 258 (code 0), literal 0 (code 10) and end of block (code 11), and one distance,
// 1 (code 0). A run of zeros is then a literal zero followed by two bits per 258 bytes.
void putZeroRunBlockHeader(BitWriter& writer) {
    writer.bits(0b100, 3); // not final, dynamic codes
    writer.bits(286 - 257, 5);
    writer.bits(1 - 1, 5);
    writer.bits(18 - 4, 4);
    // Code lengths of the code-length symbols in their transmission order
    // 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1: symbol 18 gets 1 bit, 1 and 2 get 2.
    const int codeLengthLengths[18] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2};
    for (int length : codeLengthLengths) writer.bits(static_cast<std::uint32_t>(length), 3);
    // Canonical codes of the code-length alphabet: 18 -> 0, 1 -> 10, 2 -> 11.
    auto zeros = [&](int count) { // symbol 18: 11 + (7 extra bits) zero lengths
        writer.code(0b0, 1);
        writer.bits(static_cast<std::uint32_t>(count - 11), 7);
    };
    auto lengthTwo = [&] { writer.code(0b11, 2); };
    auto lengthOne = [&] { writer.code(0b10, 2); };
    lengthTwo();              // literal 0
    zeros(138);               // literals 1..138
    zeros(117);               // literals 139..255
    lengthTwo();              // end of block (256)
    zeros(28);                // lengths 257..284
    lengthOne();              // length 258 (285)
    lengthOne();              // distance 1 (distance code 0)
}

// One block holding `length` zero bytes, followed by an empty stored block so that the
// band stays byte-aligned. The first zero is a literal: the byte before the run may be
// anything.
void codeZeroRun(std::size_t length, std::vector<std::uint8_t>& out) {
    BitWriter writer(out);
    putZeroRunBlockHeader(writer);
    writer.code(0b10, 2); // literal 0
    std::size_t rest = length - 1;
    writer.zeroBits(rest / longestMatch * 2); // length 258 (code 0), distance 1 (code 0)
    for (rest %= longestMatch; rest > 0; --rest) writer.code(0b10, 2);
    writer.code(0b11, 2);  // end of block
    writer.bits(0b000, 3); // not final, stored
    writer.alignToByte();
    const std::uint8_t emptyStored[] = {0x00, 0x00, 0xFF, 0xFF};
    out.insert(out.end(), std::begin(emptyStored), std::end(emptyStored));
}

std::uint32_t zeroRunAdler(std::size_t length) {
    return static_cast<std::uint32_t>((length % 65521) << 16 | 1u);
}

// zlib clears its whole match hash table at every full flush, and a band flushes once per
// stretch of pixels between long zero runs, often once per row. At memory level 8 that is
// 64 KiB per flush, more than most stretches hold; at 5 it is 8 KiB, and pictures at the
// fastest level come out within a few hundred bytes of the same size.
constexpr int deflateMemoryLevel = 5;

// A raw deflate stream at zlib's fastest level that is always ended.
class RawDeflater {
public:
    RawDeflater() {
        if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, deflateMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("Unable to start compression");
    }
    ~RawDeflater() { deflateEnd(&stream); }
    RawDeflater(const RawDeflater&) = delete;
    RawDeflater& operator=(const RawDeflater&) = delete;

    // Codes `size` bytes and a full flush: the output ends byte-aligned and what follows
    // never refers back into these bytes.
    void code(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(size);
        do {
            std::size_t start = out.size();
            std::size_t room = deflateBound(&stream, stream.avail_in) + 64;
            out.resize(start + room);
            stream.next_out = out.data() + start;
            stream.avail_out = static_cast<uInt>(room);
            if (deflate(&stream, Z_FULL_FLUSH) == Z_STREAM_ERROR) throw std::runtime_error("Compression failed");
            out.resize(start + room - stream.avail_out);
        } while (stream.avail_out == 0 || stream.avail_in > 0);
    }

private:
    z_stream stream{};
};

// Length of the run of zero bytes at the start of [at, end).
std::size_t zeroRunLength(const std::uint8_t* at, const std::uint8_t* end) {
    const std::uint8_t* scan = at;
    while (scan + 8 <= end) {
        std::uint64_t word;
        std::memcpy(&word, scan, 8);
        if (word != 0) break;
        scan += 8;
    }
    while (scan < end && *scan == 0) ++scan;
    return static_cast<std::size_t>(scan - at);
}

// Finds the zero runs of a band across its pieces and the unstored zeros between them.
class ZeroRuns {
public:
    explicit ZeroRuns(const BandBytes& band) : band(band), pieces(band.pieces()) {}

    // Length of the run of zero bytes at `at`.
    std::size_t length(std::size_t at) const {
        std::size_t end = at;
        for (auto piece = pieceEndingAfter(at); piece != pieces.end(); ++piece) {
            end = std::max(end, piece->offset);
            const std::uint8_t* data = band.data(*piece);
            end += zeroRunLength(data + (end - piece->offset), data + piece->length);
            if (end < piece->offset + piece->length) return end - at;
        }
        return band.size() - at;
    }

    // Where the next zero run worth coding directly starts at or after `at`, or the band's end.
    std::size_t nextLong(std::size_t at) const {
        while (at < band.size()) {
            std::size_t zero = nextCandidate(at);
            if (zero >= band.size()) break;
            std::size_t run = length(zero);
            if (run >= shortestZeroRun) return zero;
            at = zero + run;
        }
        return band.size();
    }

private:
    using Piece = BandBytes::Piece;

    std::vector<Piece>::const_iterator pieceEndingAfter(std::size_t at) const {
        return std::partition_point(pieces.begin(), pieces.end(),
                                    [at](const Piece& piece) { return piece.offset + piece.length <= at; });
    }

    // Where the first zero run at or after `at` that may be long starts: one holding 8
    // zero bytes on the 8-byte grid from `at`, or reaching the end of its piece (the
    // unstored zeros after it continue it). The runs passed over are shorter than 16
    // bytes, and pixels hold many such zeros: looking at each would cost more than the
    // words read here.
    std::size_t nextCandidate(std::size_t at) const {
        auto piece = pieceEndingAfter(at);
        if (piece == pieces.end() || at < piece->offset) return at;
        const std::uint8_t* data = band.data(*piece);
        const std::size_t begin = at - piece->offset;
        const std::size_t end = piece->length;
        std::size_t block = begin;
        for (; block + 8 <= end; block += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + block, 8);
            if (word == 0) break;
        }
        // Fewer than 8 zeros before the block, fewer than 16 at the end of the piece.
        std::size_t zero = block + 8 <= end ? block : end;
        while (zero > begin && data[zero - 1] == 0) --zero;
        return piece->offset + zero;
    }

    const BandBytes& band;
    const std::vector<Piece>& pieces;
};

// The band's bytes [from, to): straight from their piece, or gathered into `scratch` when
// they reach over more than one.
const std::uint8_t* bandStretch(const BandBytes& band, std::size_t from, std::size_t to,
                                std::vector<std::uint8_t>& scratch) {
    for (const BandBytes::Piece& piece : band.pieces())
        if (from >= piece.offset && to <= piece.offset + piece.length) return band.data(piece) + (from - piece.offset);
    scratch.assign(to - from, 0);
    for (const BandBytes::Piece& piece : band.pieces()) {
        std::size_t begin = std::max(from, piece.offset);
        std::size_t end = std::min(to, piece.offset + piece.length);
        if (begin < end) std::memcpy(scratch.data() + (begin - from), band.data(piece) + (begin - piece.offset), end - begin);
    }
    return scratch.data();
}

// The checksum continued over `size` more bytes; libdeflate's vectorised loop, where it is
// built in, is several times faster than zlib's on the megabytes of a picture.
std::uint32_t continueAdler(std::uint32_t adler, const std::uint8_t* data, std::size_t size) {
#ifdef CARTOLUX_HAVE_LIBDEFLATE
    return libdeflate_adler32(adler, data, size);
#else
    return static_cast<std::uint32_t>(adler32(adler, data, static_cast<uInt>(size)));
#endif
}

} // namespace

void BandBytes::reset(std::size_t size) {
    total = size;
    parts.clear();
    bytes.clear();
}

void BandBytes::reach(std::size_t offset) {
    std::size_t end = parts.empty() ? 0 : parts.back().offset + parts.back().length;
    if (offset < end) throw std::invalid_argument("band pieces out of order");
    if (offset - end >= shortestZeroRun) {
        parts.push_back({offset, 0, bytes.size()});
        return;
    }
    if (parts.empty()) parts.push_back({0, 0, 0});
    bytes.resize(bytes.size() + (offset - end), 0);
    parts.back().length += offset - end;
}

void BandBytes::put(std::size_t offset, const std::uint8_t* data, std::size_t length) {
    if (length == 0) return;
    if (offset > total || length > total - offset) throw std::invalid_argument("band piece out of bounds");
    reach(offset);
    bytes.insert(bytes.end(), data, data + length);
    parts.back().length += length;
}

void BandBytes::finish() {
    std::size_t end = parts.empty() ? 0 : parts.back().offset + parts.back().length;
    if (end < total && total - end < shortestZeroRun) reach(total);
}

DeflatedBand deflateBand(const BandBytes& raw) {
    DeflatedBand band;
    band.rawSize = raw.size();
    band.adler = static_cast<std::uint32_t>(adler32(1, nullptr, 0));
    std::unique_ptr<RawDeflater> deflater;
    std::vector<std::uint8_t> scratch;
    ZeroRuns zeroRuns(raw);
    for (std::size_t at = 0; at < raw.size();) {
        std::size_t zeros = zeroRuns.nextLong(at);
        if (zeros > at) {
            const std::uint8_t* data = bandStretch(raw, at, zeros, scratch);
            if (!deflater) deflater = std::make_unique<RawDeflater>();
            deflater->code(data, zeros - at, band.bytes);
            band.adler = continueAdler(band.adler, data, zeros - at);
        }
        if (zeros == raw.size()) break;
        std::size_t run = zeroRuns.length(zeros);
        codeZeroRun(run, band.bytes);
        band.adler = combineAdler(band.adler, zeroRunAdler(run), run);
        at = zeros + run;
    }
    return band;
}

DeflatedBand deflateBand(const std::uint8_t* raw, std::size_t size) {
    BandBytes bytes;
    bytes.reset(size);
    bytes.put(0, raw, size);
    bytes.finish();
    return deflateBand(bytes);
}

std::uint32_t combineAdler(std::uint32_t first, std::uint32_t second, std::size_t secondSize) {
    return static_cast<std::uint32_t>(adler32_combine(first, second, static_cast<z_off_t>(secondSize)));
}

std::vector<std::uint8_t> zlibStreamHeader() {
    // Deflate with a 32 KiB window, fastest compression; the pair is a multiple of 31.
    return {0x78, 0x01};
}

void finishZlibStream(std::uint32_t adler, std::vector<std::uint8_t>& out) {
    const std::uint8_t finalEmptyBlock[] = {0x03, 0x00};
    out.insert(out.end(), std::begin(finalEmptyBlock), std::end(finalEmptyBlock));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(adler >> shift));
}
