#pragma once
// Compresses the scanlines of a PNG picture in independent bands, so that several threads
// can deflate one picture and the bands still join into one zlib stream.
//
// A band is a run of raw deflate blocks (RFC 1951) that ends byte-aligned and never refers
// back to data before it, so bands in order, framed by the zlib header and the trailer of
// finishZlibStream, form one valid stream. A band is coded by PixelDeflater: long runs of
// zero bytes (wholly transparent stretches of a map, including the filter bytes between
// them) are given by their length and never scanned, everything else is searched for
// repeats. The stretches between the zero runs may be deflated by zlib instead, whose
// search for repeats at every distance halves the files of small pictures (a chunk's) at
// little cost there, and at its best level gives the smallest files of any picture.
//
// A band is given as `BandBytes`: its length and the stretches that may hold other bytes
// than zero. Stretches of zeros between them are never stored, so the empty area of a wide
// picture is neither copied nor scanned.

#include <cstddef>
#include <cstdint>
#include <vector>

struct DeflatedBand {
    std::vector<std::uint8_t> bytes; // raw deflate blocks, byte-aligned, not final
    std::uint32_t adler = 1;         // Adler-32 of the band's uncompressed bytes
    std::size_t rawSize = 0;
};

// The raw bytes of a band: zero except in its pieces, which are stored in order. Pieces
// closer than a long zero run are joined (the bytes between them stored as zeros), so a
// stretch searched for repeats never spans two pieces.
class BandBytes {
public:
    struct Piece {
        std::size_t offset; // in the band
        std::size_t length;
        std::size_t stored; // where its bytes start in `bytes`
    };

    // Starts an empty band of `size` zero bytes, made of scanlines of `rowLength` bytes
    // each (0: not known), which lets the coder look for repeats one row up.
    void reset(std::size_t size, std::size_t rowLength = 0);
    // Places `length` bytes at `offset`, which lies at or after the end of the last piece.
    void put(std::size_t offset, const std::uint8_t* data, std::size_t length);
    // Joins the band's end to the last piece if the zeros after it are too few to skip.
    void finish();

    std::size_t size() const { return total; }
    std::size_t rowLength() const { return row; }
    const std::vector<Piece>& pieces() const { return parts; }
    const std::uint8_t* data(const Piece& piece) const { return bytes.data() + piece.stored; }

private:
    // Stores zeros up to `offset` in the last piece, or starts a piece there.
    void reach(std::size_t offset);

    std::size_t total = 0;
    std::size_t row = 0;
    std::vector<Piece> parts;
    std::vector<std::uint8_t> bytes;
};

// Who searches the stretches between zero runs for repeats.
enum class BandCoding {
    Pixels,   // PixelDeflater: a few distances only, several times faster than zlib
    Zlib,     // zlib at its default level (see RawDeflater.h)
    Smallest, // zlib at its best level, or Pixels where that is smaller
};

// Deflates the bytes as one band. The zlib codings fall back to Pixels where zlib fails.
DeflatedBand deflateBand(const BandBytes& raw, BandCoding coding = BandCoding::Pixels);
// The same for a band held whole in memory.
DeflatedBand deflateBand(const std::uint8_t* raw, std::size_t size, BandCoding coding = BandCoding::Pixels);

// The two-byte zlib header for a stream of such bands; it names the compression level.
std::vector<std::uint8_t> zlibStreamHeader(BandCoding coding = BandCoding::Pixels);
// Appends the final empty block and the Adler-32 of all bands to `out`.
void finishZlibStream(std::uint32_t adler, std::vector<std::uint8_t>& out);
// The Adler-32 of `first` followed by `second`, which has `secondSize` bytes.
std::uint32_t combineAdler(std::uint32_t first, std::uint32_t second, std::size_t secondSize);
