/*
 * Deflates bands of raw bytes one by one, joins them into a single zlib stream and checks that it
 * inflates to the original bytes. The order is fixed: the stream header, each band's bytes in turn
 * while the checksums are combined, then the ending with the total checksum. Bands come either as
 * one block of memory or as a BandBytes, which is reset to a size, given its pieces in ascending
 * order and finished before it is deflated. Both forms must give identical output.
 */
#include "render/png/ScanlineDeflater.h"

#include "io/Inflate.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>

namespace {

// Raw bytes of one band: data and zero runs in the given order. A positive length is that
// many varied non-zero-heavy bytes, a negative one that many zero bytes.
std::vector<std::uint8_t> bandBytes(const std::vector<int>& parts, unsigned seed) {
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on
    // every platform.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes;
    for (int part : parts) {
        // A negative part skips the loop below and a positive one skips this insert. {3, -15}
        // gives 3 varied bytes and then 15 zeros.
        if (part < 0) bytes.insert(bytes.end(), static_cast<std::size_t>(-part), 0);
        for (int i = 0; i < part; ++i) bytes.push_back(static_cast<std::uint8_t>(random() % 7 == 0 ? 0 : random()));
    }
    return bytes;
}

// The bands framed as one zlib stream, as the PNG writer joins them.
std::vector<std::uint8_t> joinBands(const std::vector<std::vector<std::uint8_t>>& bands,
                                    BandCoding coding = BandCoding::Pixels) {
    std::vector<std::uint8_t> stream = zlibStreamHeader(coding);
    // Adler-32 of no bytes is 1, so the first combination leaves the first band's checksum as it
    // is.
    std::uint32_t adler = 1;
    for (const auto& raw : bands) {
        DeflatedBand band = deflateBand(raw.data(), raw.size(), coding);
        EXPECT_EQ(band.rawSize, raw.size());
        EXPECT_EQ(band.adler, adler32(1, raw.data(), static_cast<uInt>(raw.size())));
        stream.insert(stream.end(), band.bytes.begin(), band.bytes.end());
        // The length is needed because the upper sum of Adler-32 depends on how many bytes follow.
        // The one-byte bands 1 and 2 have the sums (2, 2) and (3, 3); joined they have (4, 6),
        // with 6 = 2 + 3 + 1 * (2 - 1).
        adler = combineAdler(adler, band.adler, band.rawSize);
    }
    finishZlibStream(adler, stream);
    return stream;
}

} // namespace

TEST(ScanlineDeflater, JoinedBandsInflateToTheOriginalBytes) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> bands;
    };
    const Case cases[] = {
        {"data only", {{5000}}},
        {"one zero byte", {{-1}}},
        {"zero runs around the match length", {{-511}, {-512}, {-513}, {-770}, {-774}}},
        {"long zero run", {{-(1 << 20) - 3}}},
        {"zeros between data", {{100, -600, 3, -100000, 7}}},
        {"data reaching back across a zero run", {{3000, -1000, 3000}, {3000, -1000, 3000}}},
        {"many bands", {{10}, {-700}, {2000, -2000}, {1}, {-513, 9}}},
        {"short zero runs left to zlib", {{50, -511, 50, -3, 50}}},
        {"zero runs of 7 to 17 bytes off the 8-byte grid", {{3, -15, 5, -16, 6, -17, 7, -8, 1, -7, 2, -600, 1}}},
        {"zero runs around zlib's reach (32 KiB and a longest match)", {{300, -33025, 300, -33026, 300, -33027, 300}}},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::uint8_t>> bands;
        std::vector<std::uint8_t> whole;
        for (const auto& parts : c.bands) {
            // A new seed for each band keeps bands of the same shape from holding the same bytes.
            bands.push_back(bandBytes(parts, seed++));
            whole.insert(whole.end(), bands.back().begin(), bands.back().end());
        }
        for (BandCoding coding : {BandCoding::Pixels, BandCoding::Zlib, BandCoding::Smallest}) {
            SCOPED_TRACE(static_cast<int>(coding));
            std::vector<std::uint8_t> stream = joinBands(bands, coding);
            // The stream is read by both inflate helpers, since each must accept the joined bands.
            EXPECT_EQ(inflateStreaming(VectorView(stream), zlibWindowBits), whole);
            EXPECT_EQ(inflateBytes(VectorView(stream), zlibWindowBits), whole);
        }
    }
}

TEST(ScanlineDeflater, SmallBandsCodedByZlibJoinTheOthers) {
    // A chunk-sized picture whose pixels repeat three pixels apart, which only zlib's
    // search finds, between bands of the picture's own coder.
    std::vector<std::uint8_t> small;
    for (int row = 0; row < 16; ++row) {
        // The filter byte that opens a PNG scanline, 0 for no filter. A row takes 1 + 16 * 4 = 65
        // bytes, the whole band 1040.
        small.push_back(0);
        for (int pixel = 0; pixel < 16; ++pixel)
            for (std::uint8_t channel : {std::uint8_t(40 + pixel % 3 * 50), std::uint8_t(row), std::uint8_t(7), std::uint8_t(255)})
                small.push_back(channel);
    }
    const std::vector<std::vector<std::uint8_t>> bands = {bandBytes({3000, -1000, 20}, 51), small, bandBytes({-700, 9}, 52)};
    // One header serves the whole stream, although the middle band is coded differently from its
    // neighbours.
    std::vector<std::uint8_t> stream = zlibStreamHeader();
    std::vector<std::uint8_t> whole;
    std::uint32_t adler = 1;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        BandBytes raw;
        raw.reset(bands[i].size());
        raw.put(0, bands[i].data(), bands[i].size());
        raw.finish();
        DeflatedBand band = deflateBand(raw, i == 1 ? BandCoding::Zlib : BandCoding::Pixels);
        EXPECT_EQ(band.adler, adler32(1, bands[i].data(), static_cast<uInt>(bands[i].size())));
        if (i == 1) {
            // The same bytes under the default coding must come out larger, otherwise choosing
            // zlib for this band would gain nothing.
            EXPECT_LT(band.bytes.size(), deflateBand(raw).bytes.size());
        }
        stream.insert(stream.end(), band.bytes.begin(), band.bytes.end());
        adler = combineAdler(adler, band.adler, band.rawSize);
        whole.insert(whole.end(), bands[i].begin(), bands[i].end());
    }
    finishZlibStream(adler, stream);
    EXPECT_EQ(inflateStreaming(VectorView(stream), zlibWindowBits), whole);
}

TEST(ScanlineDeflater, AWrongChecksumIsNoticed) {
    auto raw = bandBytes({200, -4000, 200}, 9);
    std::vector<std::uint8_t> stream = joinBands({raw});
    // A zlib stream ends with its Adler-32, so this flips one bit of the checksum and leaves the
    // compressed data whole.
    stream.back() ^= 1;
    z_stream zs{};
    ASSERT_EQ(inflateInit(&zs), Z_OK);
    // The spare 16 bytes keep inflate from stopping on a full buffer before it has compared the
    // checksum.
    std::vector<std::uint8_t> out(raw.size() + 16);
    zs.next_in = stream.data();
    zs.avail_in = static_cast<uInt>(stream.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_DATA_ERROR);
    inflateEnd(&zs);
}

TEST(ScanlineDeflater, TransparentStretchesCostAlmostNothing) {
    std::vector<std::uint8_t> zeros(64u << 20, 0);
    DeflatedBand band = deflateBand(zeros.data(), zeros.size());
    // For 64 MiB of zeros the limit is 83886 bytes.
    EXPECT_LT(band.bytes.size(), zeros.size() / 800);
}

TEST(ScanlineDeflater, ABandGivenInPiecesDeflatesAsTheSameBandHeldWhole) {
    // Pieces (offset, length) of data with zeros of their own, placed in a band of zeros.
    struct Case {
        const char* name;
        std::size_t size;
        std::vector<std::pair<std::size_t, std::size_t>> pieces;
    };
    // In the case about the shortest skipped run the pieces lie 511, 512 and 511 bytes apart: 100
    // to 611, 711 to 1223 and 1323 to 1834.
    const Case cases[] = {
        {"no pieces", 100000, {}},
        {"no pieces, shorter than a long zero run", 300, {}},
        {"pieces far apart", 100000, {{2000, 3000}, {40000, 100}, {90000, 10000}}},
        {"gaps around the shortest skipped run", 20000, {{0, 100}, {611, 100}, {1223, 100}, {1834, 50}}},
        {"a short gap before the first piece and after the last", 5000, {{7, 1000}, {4000, 990}}},
        {"pieces ending in a few zeros", 20000, {{0, 1003}, {1600, 1609}, {4000, 1}}},
        {"one byte pieces one row apart", 50000, {{1, 1}, {4097, 1}, {8193, 1}, {12289, 1}}},
        {"the whole band", 8000, {{0, 8000}}},
    };
    unsigned seed = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> whole(c.size, 0);
        BandBytes band;
        band.reset(c.size);
        for (auto [offset, length] : c.pieces) {
            // Data with zero runs, long ones too, that touch the zeros around the piece.
            std::vector<std::uint8_t> data = bandBytes({-3, static_cast<int>(length / 2), -600}, seed++);
            // bandBytes returns 3 + length / 2 + 600 bytes, which is cut or padded to the piece's
            // length. A piece of 100 becomes 3 zeros, 50 varied bytes and 47 zeros; one of 3000 is
            // padded with 897 zeros after its own 600.
            data.resize(length, 0);
            std::copy(data.begin(), data.end(), whole.begin() + static_cast<std::ptrdiff_t>(offset));
            band.put(offset, data.data(), data.size());
        }
        band.finish();
        DeflatedBand pieces = deflateBand(band);
        DeflatedBand held = deflateBand(whole.data(), whole.size());
        // Equal bytes are asked for, not just equal contents after inflating, so where the pieces
        // begin and end must not influence the coding.
        EXPECT_EQ(pieces.bytes, held.bytes);
        EXPECT_EQ(pieces.adler, adler32(1, whole.data(), static_cast<uInt>(whole.size())));
        EXPECT_EQ(pieces.rawSize, c.size);
    }
}

TEST(ScanlineDeflater, PiecesOutOfOrderOrBeyondTheBandAreRefused) {
    BandBytes band;
    band.reset(1000);
    const std::uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    band.put(100, data, 10);
    // The first piece fills bytes 100 to 109, so a start at 105 goes back into it. The next line
    // would end at 1005 in a band of 1000.
    EXPECT_THROW(band.put(105, data, 10), std::invalid_argument);
    EXPECT_THROW(band.put(995, data, 10), std::invalid_argument);
}
