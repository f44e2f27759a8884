/*
 * Writes a PNG as signature, header, a run of IDAT chunks and the end chunk. Rows are produced and
 * deflated in bands, one per thread in each round, while the calling thread alone writes to the
 * file, in picture order. All bands belong to one zlib stream, so its header comes first and the
 * checksum combined from the bands comes last. Failures travel as exceptions up to write(), which
 * logs them, and OutputFile removes what was left behind.
 */
#include "render/ImageWriter.h"

#include "common/FileSlots.h"
#include "render/ScanlineDeflater.h"

#include <spdlog/spdlog.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <future>
#include <stdexcept>
#include <utility>

namespace {

// Bands of about this many raw bytes keep every thread busy for a while between joins.
constexpr std::size_t bandBytes = std::size_t{2} << 20;

// The output file under its open-file slot. A file that was not completed is removed, so
// that a failed write never leaves a truncated picture behind that looks like a result.
struct OutputFile {
    // Member order matters: the slot is taken before the file opens and given back after it is
    // closed, and path must be ready when fopen reads it.
    FileSlot slot;
    std::string path;
    std::FILE* file;
    bool complete = false;

    explicit OutputFile(std::string filePath) : path(std::move(filePath)), file(std::fopen(path.c_str(), "wb")) {}
    ~OutputFile() {
        // Remembered before close() clears the pointer. A file that never opened is not removed,
        // so whatever lies at that path stays.
        bool opened = file != nullptr;
        close();
        if (opened && !complete) std::remove(path.c_str());
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void put(const void* data, std::size_t size) {
        // The end chunk passes a null pointer with size 0, which must not reach fwrite.
        if (size > 0 && std::fwrite(data, 1, size, file) != size)
            throw std::runtime_error("Unable to write image: the disk refused the data");
    }
    // False when the data did not reach the disk completely.
    bool close() {
        if (file == nullptr) return true;
        // fclose writes out what is still buffered, so a full disk may show only here. A second
        // call, as from the destructor, finds a null pointer and does nothing.
        bool flushed = std::fclose(file) == 0;
        file = nullptr;
        return flushed;
    }
};

void putBigEndian(std::uint32_t value, std::uint8_t* out) {
    // Highest byte first: 512 becomes 00 00 02 00.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A PNG chunk: length, type, data, CRC-32 of type and data.
void putChunk(OutputFile& output, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[8];
    putBigEndian(static_cast<std::uint32_t>(size), head);
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    // The size check is needed for the end chunk: crc32 with a null pointer returns the start
    // value and would lose the sum over the type.
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    std::uint8_t tail[4];
    putBigEndian(static_cast<std::uint32_t>(crc), tail);
    output.put(head, 8);
    output.put(data, size);
    output.put(tail, 4);
}

void putHeader(OutputFile& output, std::uint32_t width, std::uint32_t height) {
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    output.put(signature, sizeof signature);
    std::uint8_t header[13] = {};
    putBigEndian(width, header);
    putBigEndian(height, header + 4);
    header[8] = 8; // bits per channel
    header[9] = 6; // RGB with alpha; compression, filter and interlace methods stay 0
    putChunk(output, "IHDR", header, sizeof header);
}

// Produces rows [first, first + count) as unfiltered scanlines and deflates them.
class BandEncoder {
public:
    // The producer is held by reference and shared by all encoders, while row and raw belong to
    // each one. With several threads the producer is therefore called concurrently, and not in row
    // order.
    BandEncoder(std::uint32_t width, const ImageWriter::RowProducer& produceRow)
        : produceRow(produceRow), row(width), scanlineBytes(std::size_t{width} * 4 + 1) {}

    DeflatedBand encode(std::uint32_t first, std::uint32_t count) {
        raw.resize(scanlineBytes * count);
        for (std::uint32_t i = 0; i < count; ++i) {
            // The buffer is reused, so without this a producer that skips pixels would show those
            // of an earlier row.
            std::fill(row.begin(), row.end(), RGBA{});
            produceRow(first + i, row);
            std::uint8_t* scanline = raw.data() + scanlineBytes * i;
            scanline[0] = 0; // filter type None
            // Copies the pixels as they lie in memory, so RGBA must stay four bytes in the order
            // R, G, B, A.
            std::memcpy(scanline + 1, row.data(), scanlineBytes - 1);
        }
        return deflateBand(raw.data(), raw.size());
    }

private:
    const ImageWriter::RowProducer& produceRow;
    std::vector<RGBA> row;
    std::vector<std::uint8_t> raw;
    std::size_t scanlineBytes;
};

// Encodes the bands a round of threads takes together; the caller's thread takes the first.
std::vector<DeflatedBand> encodeRound(std::vector<BandEncoder>& encoders, std::uint32_t first,
                                      std::uint32_t rowsPerBand, std::uint32_t height) {
    std::vector<std::future<DeflatedBand>> others;
    for (std::size_t t = 1; t < encoders.size(); ++t) {
        // Computed in 64 bits, since the start of a band past the end could wrap around and look
        // like a valid row. The last round may use fewer encoders than there are.
        std::uint64_t start = first + std::uint64_t{rowsPerBand} * t;
        if (start >= height) break;
        auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(rowsPerBand, height - start));
        // Each task has an encoder of its own, so the buffers need no lock. Should the calling
        // thread throw, the futures from std::async wait for their tasks on destruction, before
        // the encoders go away.
        others.push_back(std::async(std::launch::async, [&encoder = encoders[t], start, count] {
            return encoder.encode(static_cast<std::uint32_t>(start), count);
        }));
    }
    std::vector<DeflatedBand> bands;
    bands.push_back(encoders[0].encode(first, std::min(rowsPerBand, height - first)));
    // Collected in starting order, not in order of completion, which keeps the bands in picture
    // order. get() also rethrows what a task threw.
    for (auto& other : others) bands.push_back(other.get());
    return bands;
}

void putImageData(OutputFile& output, std::uint32_t width, std::uint32_t height, int threads,
                  const ImageWriter::RowProducer& produceRow) {
    std::size_t scanlineBytes = std::size_t{width} * 4 + 1;
    // Width 512 makes scanlines of 2049 bytes and so 1023 rows per band; width 16 would give 32263
    // and is held at 4096. Very wide pictures still get one row.
    auto rowsPerBand = static_cast<std::uint32_t>(std::clamp<std::size_t>(bandBytes / scanlineBytes, 1, 4096));
    // threads must be at least 1: encodeRound uses encoders[0], and with no encoders the loop
    // below would never advance.
    std::vector<BandEncoder> encoders(static_cast<std::size_t>(threads), BandEncoder(width, produceRow));
    std::vector<std::uint8_t> header = zlibStreamHeader();
    putChunk(output, "IDAT", header.data(), header.size());
    // The Adler-32 of no data is 1, the value the first band is combined with.
    std::uint32_t adler = 1;
    std::uint64_t roundRows = std::uint64_t{rowsPerBand} * encoders.size();
    for (std::uint64_t first = 0; first < height; first += roundRows) {
        for (const DeflatedBand& band : encodeRound(encoders, static_cast<std::uint32_t>(first), rowsPerBand, height)) {
            putChunk(output, "IDAT", band.bytes.data(), band.bytes.size());
            // Joining two checksums needs the uncompressed length of the second part and depends
            // on the order of the bands.
            adler = combineAdler(adler, band.adler, band.rawSize);
        }
    }
    std::vector<std::uint8_t> trailer;
    finishZlibStream(adler, trailer);
    putChunk(output, "IDAT", trailer.data(), trailer.size());
}

} // namespace

void ImageWriter::writePng(const std::string& path, const RowProducer& produceRow) const {
    // Checked before the file is opened, because opening it for writing empties a picture already
    // there.
    if (width > largestSide || height > largestSide) throw std::runtime_error("Image are too large");
    if (width == 0 || height == 0) throw std::runtime_error("Unable to write image: the picture is empty");
    OutputFile output(path);
    if (output.file == nullptr) throw std::runtime_error("Unable to write image");
    putHeader(output, width, height);
    putImageData(output, width, height, threads, produceRow);
    putChunk(output, "IEND", nullptr, 0);
    if (!output.close()) throw std::runtime_error("Unable to write image: the file could not be completed");
    // Set only after close() has succeeded; on any earlier exit the destructor deletes the file.
    output.complete = true;
}

bool ImageWriter::write(const std::string& path, const RowProducer& produceRow) const {
    try {
        writePng(path, produceRow);
        return true;
    } catch (const std::exception& error) {
        spdlog::error("PNG {} not written: {}", path, error.what());
    } catch (...) {
        spdlog::error("PNG {} not written: unknown error", path);
    }
    return false;
}
