#include "render/ImageWriter.h"

#include "common/FileSlots.h"

#include <png.h>
#include <zlib.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace {

// libpng reports errors by calling this and never returning: the message is kept for the
// exception text and control jumps back to the setjmp in encodeRows.
void recordPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error != nullptr) *error = message;
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

struct PngWriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;

    explicit PngWriteStructs(std::string& error) {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, recordPngError, ignorePngWarning);
        if (png != nullptr) info = png_create_info_struct(png);
    }
    ~PngWriteStructs() { png_destroy_write_struct(&png, &info); }
    PngWriteStructs(const PngWriteStructs&) = delete;
    PngWriteStructs& operator=(const PngWriteStructs&) = delete;
};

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

    // False when the data did not reach the disk completely.
    bool close() {
        if (file == nullptr) return true;
        bool flushed = std::fclose(file) == 0;
        file = nullptr;
        return flushed;
    }
};

// No object with a destructor lives in this frame, so libpng's longjmp back into it
// skips nothing. A row producer that throws leaves through ordinary unwinding.
bool encodeRows(png_structp png, png_infop info, std::FILE* file, std::uint32_t width, std::uint32_t height,
                const ImageWriter::RowProducer& produceRow, std::vector<RGBA>& row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    // Maps are large areas of few colours: unfiltered rows at zlib's fastest level write
    // several times faster than the defaults and come out hardly larger.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), RGBA{});
        produceRow(y, row);
        png_write_row(png, reinterpret_cast<png_const_bytep>(row.data()));
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

void ImageWriter::writePng(const std::string& path, const RowProducer& produceRow) const {
    std::string pngError;
    PngWriteStructs structs(pngError);
    if (structs.png == nullptr || structs.info == nullptr) throw std::runtime_error("Unable to create png");
    if (width > png_get_user_width_max(structs.png) ||
        height > png_get_user_height_max(structs.png))
        throw std::runtime_error("Image are too large");

    std::vector<RGBA> row(width);
    OutputFile output(path);
    if (output.file == nullptr) throw std::runtime_error("Unable to write image");
    if (!encodeRows(structs.png, structs.info, output.file, width, height, produceRow, row))
        throw std::runtime_error("Unable to write image: " + pngError);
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
