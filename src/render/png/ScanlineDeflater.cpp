#include "render/png/ScanlineDeflater.h"

#include "io/RawDeflater.h"
#include "render/png/PixelDeflater.h"

#include <zlib.h>

#ifdef CARTOLUX_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Zero runs shorter than this are left to the coder's search for repeats, which codes them
// about as well.
constexpr std::size_t shortestZeroRun = 512;
// zlib is given every zero run that its window (32 KiB) and a longest match could reach
// across: cutting its stream there would cost it repeats.
constexpr std::size_t shortestZeroRunCutFromZlib = (std::size_t{32} << 10) + 258;

std::uint32_t zeroRunAdler(std::size_t length) {
    return static_cast<std::uint32_t>((length % 65521) << 16 | 1u);
}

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
    ZeroRuns(const BandBytes& band, std::size_t shortest) : band(band), pieces(band.pieces()), shortest(shortest) {}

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
            if (run >= shortest) return zero;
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
    std::size_t shortest; // the shortest run worth coding directly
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

// Hands the band to `stretch` (data, size) and `zeros` (length) in order: the zero runs of
// at least `shortestRun` bytes, and the stretches between them. Keeps the band's checksum.
// False as soon as `stretch` returns false.
template <typename Stretch, typename Zeros>
bool walkBand(const BandBytes& raw, std::size_t shortestRun, DeflatedBand& band, Stretch&& stretch, Zeros&& zeros) {
    std::vector<std::uint8_t> scratch;
    ZeroRuns zeroRuns(raw, shortestRun);
    for (std::size_t at = 0; at < raw.size();) {
        std::size_t zeroStart = zeroRuns.nextLong(at);
        if (zeroStart > at) {
            const std::uint8_t* data = bandStretch(raw, at, zeroStart, scratch);
            if (!stretch(data, zeroStart - at)) return false;
            band.adler = continueAdler(band.adler, data, zeroStart - at);
        }
        if (zeroStart == raw.size()) break;
        std::size_t run = zeroRuns.length(zeroStart);
        zeros(run);
        band.adler = combineAdler(band.adler, zeroRunAdler(run), run);
        at = zeroStart + run;
    }
    return true;
}

// Codes the band's stretches and zero runs into `band`; the coder has written them all
// when it goes.
void codeBand(const BandBytes& raw, DeflatedBand& band) {
    PixelDeflater deflater(band.bytes, raw.rowLength());
    walkBand(
        raw, shortestZeroRun, band,
        [&](const std::uint8_t* data, std::size_t size) {
            deflater.add(data, size);
            return true;
        },
        [&](std::size_t run) { deflater.addZeros(run); });
    deflater.finish();
}

// The same with zlib at `level` for the stretches; only zero runs too long for zlib to
// look across are coded apart, by their length. False when zlib failed.
bool codeBandWithZlib(const BandBytes& raw, int level, DeflatedBand& band) {
    RawDeflater zlib(level);
    return walkBand(
        raw, shortestZeroRunCutFromZlib, band,
        [&](const std::uint8_t* data, std::size_t size) { return zlib.deflateAll(data, size, band.bytes); },
        [&](std::size_t run) {
            PixelDeflater zeros(band.bytes);
            zeros.addZeros(run);
            zeros.finish();
        });
}

} // namespace

void BandBytes::reset(std::size_t size, std::size_t rowLength) {
    total = size;
    row = rowLength;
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

DeflatedBand deflateBand(const BandBytes& raw, BandCoding coding) {
    DeflatedBand band;
    band.rawSize = raw.size();
    if (coding == BandCoding::Pixels) {
        codeBand(raw, band);
        return band;
    }
    if (!codeBandWithZlib(raw, coding == BandCoding::Smallest ? Z_BEST_COMPRESSION : Z_DEFAULT_COMPRESSION, band))
        return deflateBand(raw);
    if (coding == BandCoding::Smallest) {
        // Now and then a band's repeats lie where the pixel coder looks and zlib's search
        // gives up; the coder's own try costs little beside zlib's.
        DeflatedBand pixels = deflateBand(raw);
        if (pixels.bytes.size() < band.bytes.size()) return pixels;
    }
    return band;
}

DeflatedBand deflateBand(const std::uint8_t* raw, std::size_t size, BandCoding coding) {
    BandBytes bytes;
    bytes.reset(size);
    bytes.put(0, raw, size);
    bytes.finish();
    return deflateBand(bytes, coding);
}

std::uint32_t combineAdler(std::uint32_t first, std::uint32_t second, std::size_t secondSize) {
    return static_cast<std::uint32_t>(adler32_combine(first, second, static_cast<z_off_t>(secondSize)));
}

std::vector<std::uint8_t> zlibStreamHeader(BandCoding coding) {
    // Deflate with a 32 KiB window, and the fastest or the best compression; each pair is a
    // multiple of 31.
    if (coding == BandCoding::Smallest) return {0x78, 0xDA};
    return {0x78, 0x01};
}

void finishZlibStream(std::uint32_t adler, std::vector<std::uint8_t>& out) {
    const std::uint8_t finalEmptyBlock[] = {0x03, 0x00};
    out.insert(out.end(), std::begin(finalEmptyBlock), std::end(finalEmptyBlock));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(adler >> shift));
}
