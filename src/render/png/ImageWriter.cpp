#include "render/png/ImageWriter.h"

#include "common/FileSlots.h"
#include "common/MemoryReuse.h"
#include "render/png/ScanlineDeflater.h"

#include <spdlog/spdlog.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <stdexcept>
#include <utility>

namespace {

// Bands of about this many raw bytes keep every thread busy for a while between joins.
constexpr std::size_t bandBytes = std::size_t{2} << 20;
// Pictures of up to this many raw bytes (a chunk's 16 x 16 is about 1 KB) are deflated by
// zlib: such small pictures repeat themselves at every distance, and zlib's search finds
// it, for files of half the size at some microseconds each.
constexpr std::uint64_t largestSmallPicture = std::uint64_t{64} << 10;

// The output file under its open-file slot. A file that was not completed is removed, so
// that a failed write never leaves a truncated picture behind that looks like a result.
struct OutputFile {
    FileSlot slot;
    std::string path;
    std::FILE* file;
    bool complete = false;

    explicit OutputFile(std::string filePath) : path(std::move(filePath)), file(std::fopen(path.c_str(), "wb")) {}
    ~OutputFile() {
        bool opened = file != nullptr;
        close();
        if (opened && !complete) std::remove(path.c_str());
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void put(const void* data, std::size_t size) {
        if (size > 0 && std::fwrite(data, 1, size, file) != size)
            throw std::runtime_error("Unable to write image: the disk refused the data");
    }
    // False when the data did not reach the disk completely.
    bool close() {
        if (file == nullptr) return true;
        bool flushed = std::fclose(file) == 0;
        file = nullptr;
        return flushed;
    }
};

void putBigEndian(std::uint32_t value, std::uint8_t* out) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A PNG chunk: length, type, data, CRC-32 of type and data.
void putChunk(OutputFile& output, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[8];
    putBigEndian(static_cast<std::uint32_t>(size), head);
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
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
    BandEncoder(std::uint32_t width, const ImageWriter::RowProducer& produceRow, BandCoding coding)
        : produceRow(produceRow), row(width), scanlineBytes(std::size_t{width} * 4 + 1), coding(coding) {}

    DeflatedBand encode(std::uint32_t first, std::uint32_t count) {
        raw.reset(scanlineBytes * count, scanlineBytes);
        for (std::uint32_t i = 0; i < count; ++i) {
            produceRow(first + i, row);
            // Each scanline starts with its filter type, None: a zero byte that stays unstored.
            std::size_t scanline = scanlineBytes * i + 1;
            const auto* pixels = reinterpret_cast<const std::uint8_t*>(row.data());
            for (auto [begin, end] : row.filled())
                raw.put(scanline + std::size_t{begin} * 4, pixels + std::size_t{begin} * 4, std::size_t{end - begin} * 4);
            row.clear();
        }
        raw.finish();
        return deflateBand(raw, coding);
    }

private:
    const ImageWriter::RowProducer& produceRow;
    ImageRow row;
    BandBytes raw;
    std::size_t scanlineBytes;
    BandCoding coding;
};

// Hands out the bands of a picture to encoder threads that live as long as the picture, and
// gives them back in order. Only a window of bands may be encoded ahead of the one written
// next, which bounds the memory of finished bands.
class BandQueue {
public:
    BandQueue(std::uint64_t bandCount, std::size_t window) : bandCount(bandCount), window(window) {}

    // The next band to encode; false when there is none, or none may be taken yet and
    // `wait` is false. Throws the first encoder failure.
    bool take(std::uint64_t& band, bool wait) {
        std::unique_lock lock(mutex);
        while (true) {
            if (failure) std::rethrow_exception(failure);
            if (taken >= bandCount) return false;
            if (taken < written + window) break;
            if (!wait) return false;
            changed.wait(lock);
        }
        band = taken++;
        return true;
    }
    void put(std::uint64_t band, DeflatedBand deflated) {
        std::lock_guard lock(mutex);
        done.emplace(band, std::move(deflated));
        changed.notify_all();
    }
    void fail(std::exception_ptr error) {
        std::lock_guard lock(mutex);
        if (!failure) failure = error;
        changed.notify_all();
    }
    // Waits for band `band` (the next one to write) while the caller cannot help.
    bool next(std::uint64_t band, DeflatedBand& deflated) {
        std::unique_lock lock(mutex);
        if (failure) std::rethrow_exception(failure);
        auto found = done.find(band);
        if (found == done.end()) return false;
        deflated = std::move(found->second);
        done.erase(found);
        ++written;
        changed.notify_all();
        return true;
    }
    // Waits until band `band` is done, a band may be taken or an encoder failed.
    void waitFor(std::uint64_t band) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] {
            return failure || done.contains(band) || (taken < bandCount && taken < written + window);
        });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t bandCount;
    std::size_t window;
    std::uint64_t taken = 0;
    std::uint64_t written = 0;
    std::map<std::uint64_t, DeflatedBand> done;
    std::exception_ptr failure;
};

struct BandLayout {
    std::uint32_t height;
    std::uint32_t rowsPerBand;
    std::uint64_t count() const { return (std::uint64_t{height} + rowsPerBand - 1) / rowsPerBand; }
    std::uint32_t first(std::uint64_t band) const { return static_cast<std::uint32_t>(band * rowsPerBand); }
    std::uint32_t rows(std::uint64_t band) const { return std::min(rowsPerBand, height - first(band)); }
};

// Encodes bands until none are left; a failure is handed to the queue.
void encodeBands(BandQueue& queue, BandEncoder& encoder, const BandLayout& layout) {
    try {
        std::uint64_t band = 0;
        while (queue.take(band, true)) queue.put(band, encoder.encode(layout.first(band), layout.rows(band)));
    } catch (...) {
        queue.fail(std::current_exception());
    }
}

// Writes the bands in order; the calling thread encodes too whenever its next band is not done.
void writeBands(OutputFile& output, BandQueue& queue, BandEncoder& encoder, const BandLayout& layout,
                std::uint32_t& adler) {
    for (std::uint64_t band = 0; band < layout.count(); ++band) {
        DeflatedBand deflated;
        while (!queue.next(band, deflated)) {
            std::uint64_t own = 0;
            if (queue.take(own, false))
                queue.put(own, encoder.encode(layout.first(own), layout.rows(own)));
            else
                queue.waitFor(band);
        }
        putChunk(output, "IDAT", deflated.bytes.data(), deflated.bytes.size());
        adler = combineAdler(adler, deflated.adler, deflated.rawSize);
    }
}

// Joins the encoder threads however the picture ends.
struct EncoderThreads {
    BandQueue& queue;
    std::vector<std::thread> threads;
    ~EncoderThreads() {
        queue.fail(std::make_exception_ptr(std::runtime_error("the picture was abandoned")));
        for (auto& thread : threads) thread.join();
    }
};

BandCoding bandCoding(const ImageWriter& image, std::uint64_t rawBytes) {
    if (image.smallest) return BandCoding::Smallest;
    return rawBytes <= largestSmallPicture ? BandCoding::Zlib : BandCoding::Pixels;
}

void putImageData(OutputFile& output, const ImageWriter& image, const ImageWriter::RowProducer& produceRow) {
    std::uint32_t width = image.width;
    std::uint32_t height = image.height;
    std::size_t scanlineBytes = std::size_t{width} * 4 + 1;
    BandLayout layout{height, static_cast<std::uint32_t>(std::clamp<std::size_t>(bandBytes / scanlineBytes, 1, 4096))};
    const BandCoding coding = bandCoding(image, std::uint64_t{scanlineBytes} * height);
    std::vector<BandEncoder> encoders(static_cast<std::size_t>(image.threads), BandEncoder(width, produceRow, coding));
    BandQueue queue(layout.count(), encoders.size() * 2);
    std::vector<std::uint8_t> header = zlibStreamHeader(coding);
    putChunk(output, "IDAT", header.data(), header.size());
    std::uint32_t adler = 1;
    {
        EncoderThreads helpers{queue, {}};
        for (std::size_t t = 1; t < encoders.size(); ++t)
            helpers.threads.emplace_back([&queue, &encoder = encoders[t], &layout] {
                reserveThreadHeap();
                encodeBands(queue, encoder, layout);
            });
        try {
            writeBands(output, queue, encoders[0], layout, adler);
        } catch (...) {
            if (image.abandon) image.abandon();
            throw;
        }
    }
    std::vector<std::uint8_t> trailer;
    finishZlibStream(adler, trailer);
    putChunk(output, "IDAT", trailer.data(), trailer.size());
}

} // namespace

void ImageWriter::writePng(const std::string& path, const RowProducer& produceRow) const {
    if (width > largestSide || height > largestSide) throw std::runtime_error("Image are too large");
    if (width == 0 || height == 0) throw std::runtime_error("Unable to write image: the picture is empty");
    OutputFile output(path);
    if (output.file == nullptr) throw std::runtime_error("Unable to write image");
    putHeader(output, width, height);
    putImageData(output, *this, produceRow);
    putChunk(output, "IEND", nullptr, 0);
    if (!output.close()) throw std::runtime_error("Unable to write image: the file could not be completed");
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
