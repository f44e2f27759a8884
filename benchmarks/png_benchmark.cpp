// Deflating the bands of a picture: deflateBand (the coder the PNG writer uses) against
// zlib's fastest level on the same bytes, on one thread. The bands are made up like map
// pictures: rows of pixels in runs of a few colours, with transparent margins ("island",
// 2,560 pixels wide) or mostly transparent ("strip", 71,680 pixels wide, one island in it).
// Bytes are raw scanline bytes; the counter "ratio" is compressed size over raw size.
//   build/bin/png_benchmark

#include "render/png/ScanlineDeflater.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

// `rows` unfiltered scanlines of `width` pixels, pixels [from, to) of each in colour runs.
std::vector<std::uint8_t> mapBand(std::size_t width, std::size_t rows, std::size_t from, std::size_t to) {
    std::mt19937 random(7);
    const std::uint32_t colours[] = {0xFF3C8A2Eu, 0xFF3A872Cu, 0xFFB5A36Cu, 0xFF6B4E2Fu, 0xFF224FA8u, 0xFF1F4AA0u,
                                     0xFF7F7F7Fu, 0xC0224FA8u};
    std::vector<std::uint8_t> band;
    band.reserve(rows * (width * 4 + 1));
    for (std::size_t row = 0; row < rows; ++row) {
        band.push_back(0); // filter None
        std::size_t x = 0;
        for (; x < from; ++x) band.insert(band.end(), 4, 0);
        while (x < to) {
            const std::uint32_t colour = colours[random() % std::size(colours)];
            for (std::size_t run = 1 + random() % 24; run > 0 && x < to; --run, ++x)
                for (int shift = 0; shift < 32; shift += 8) band.push_back(static_cast<std::uint8_t>(colour >> shift));
        }
        for (; x < width; ++x) band.insert(band.end(), 4, 0);
    }
    return band;
}

// About 2 MB each, as the PNG writer cuts its bands.
enum class Band { Island, Strip };
const std::vector<std::uint8_t>& bandOf(Band kind) {
    static const std::vector<std::uint8_t> island = mapBand(2560, 204, 300, 2200);
    static const std::vector<std::uint8_t> strip = mapBand(71680, 7, 30000, 31500);
    return kind == Band::Island ? island : strip;
}

void deflateBandOnMapRows(benchmark::State& state, Band kind) {
    const std::vector<std::uint8_t>& raw = bandOf(kind);
    std::size_t size = 0;
    for (auto _ : state) {
        DeflatedBand deflated = deflateBand(raw.data(), raw.size());
        size = deflated.bytes.size();
        benchmark::DoNotOptimize(deflated.bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * raw.size()));
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(raw.size());
}

void zlibFastestOnMapRows(benchmark::State& state, Band kind) {
    const std::vector<std::uint8_t>& raw = bandOf(kind);
    std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(raw.size())));
    uLongf size = 0;
    for (auto _ : state) {
        size = static_cast<uLongf>(out.size());
        compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * raw.size()));
    state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(raw.size());
}

} // namespace

BENCHMARK_CAPTURE(deflateBandOnMapRows, island, Band::Island);
BENCHMARK_CAPTURE(deflateBandOnMapRows, strip, Band::Strip);
BENCHMARK_CAPTURE(zlibFastestOnMapRows, island, Band::Island);
BENCHMARK_CAPTURE(zlibFastestOnMapRows, strip, Band::Strip);

BENCHMARK_MAIN();
