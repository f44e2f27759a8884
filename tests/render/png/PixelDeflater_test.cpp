#include "render/png/PixelDeflater.h"

#include "io/Inflate.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// What a band is made of: bytes handed over as they are, or a run of zeros given by length.
struct Part {
    std::vector<std::uint8_t> bytes;
    std::size_t zeros = 0;
};

Part zeros(std::size_t count) { return {{}, count}; }

// `count` pixels drawn from a few colours, each repeated for a run of random length.
Part pixelRuns(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    const std::uint32_t colours[] = {0xFF336699u, 0xFF336698u, 0x80FFFFFFu, 0xFF000000u, 0x00000000u};
    Part part;
    while (part.bytes.size() < count * 4) {
        const std::uint32_t colour = colours[random() % 5];
        for (std::size_t run = 1 + random() % 40; run > 0; --run)
            for (int shift = 0; shift < 32; shift += 8) part.bytes.push_back(static_cast<std::uint8_t>(colour >> shift));
    }
    part.bytes.resize(count * 4);
    return part;
}

Part randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Part part;
    for (std::size_t i = 0; i < count; ++i) part.bytes.push_back(static_cast<std::uint8_t>(random()));
    return part;
}

Part repeated(std::vector<std::uint8_t> pattern, std::size_t times) {
    Part part;
    for (std::size_t i = 0; i < times; ++i)
        for (std::uint8_t byte : pattern) part.bytes.push_back(byte);
    return part;
}

// The parts coded as one band and closed with a final empty block, and the bytes they stand for.
struct Coded {
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> raw;
};

Coded code(const std::vector<Part>& parts, std::size_t rowLength = 0) {
    Coded coded;
    {
        PixelDeflater deflater(coded.stream, rowLength);
        for (const Part& part : parts) {
            // Each part sits right after bytes equal to its own start, which the coder must
            // not take for the band's bytes before it.
            std::vector<std::uint8_t> memory(part.bytes.begin(), part.bytes.begin() + std::min<std::size_t>(8, part.bytes.size()));
            memory.insert(memory.end(), part.bytes.begin(), part.bytes.end());
            deflater.add(memory.data() + (memory.size() - part.bytes.size()), part.bytes.size());
            deflater.addZeros(part.zeros);
            coded.raw.insert(coded.raw.end(), part.bytes.begin(), part.bytes.end());
            coded.raw.insert(coded.raw.end(), part.zeros, 0);
        }
        deflater.finish();
    }
    coded.stream.push_back(0x03); // the last block, fixed codes, empty
    coded.stream.push_back(0x00);
    return coded;
}

// The type of the band's first block: 1 the fixed codes, 2 codes of its own.
int firstBlockType(const Coded& coded) { return (coded.stream[0] >> 1) & 3; }

} // namespace

TEST(PixelDeflater, BandsInflateToTheirBytes) {
    struct Case {
        const char* name;
        std::vector<Part> parts;
        int blockType; // of the first block when it is clear which codes are shorter, else 0
    };
    const Case cases[] = {
        {"nothing", {}, 0},
        {"a few bytes", {randomBytes(5, 1)}, 1},
        {"bytes that do not repeat", {randomBytes(100000, 2)}, 2},
        {"runs of equal pixels", {pixelRuns(50000, 3)}, 2},
        {"two pixels in turn", {repeated({1, 2, 3, 4, 5, 6, 7, 8}, 5000)}, 2},
        {"one byte over and over", {repeated({7}, 1000)}, 1},
        {"more symbols than a block holds", {randomBytes(40000, 4), pixelRuns(300000, 5), randomBytes(70000, 6)}, 2},
        {"pieces apart, repeating what lies before them",
         {pixelRuns(10, 7), repeated({9, 9, 9, 9, 1}, 30), pixelRuns(3, 8), randomBytes(2, 9), repeated({4}, 3)},
         2},
        {"zero runs around the longest match",
         {zeros(1), zeros(2), zeros(3), zeros(4), zeros(258), zeros(259), zeros(260), zeros(261), zeros(262)},
         0},
        {"zero runs between pixels", {pixelRuns(100, 10), zeros(5000), pixelRuns(100, 11), zeros(700)}, 2},
        {"a zero run longer than one symbol repeats", {randomBytes(3, 12), zeros(258 * 65535 + 258 * 3 + 5)}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Coded coded = code(c.parts);
        EXPECT_EQ(inflateStreaming(VectorView(coded.stream), rawDeflateWindowBits, coded.raw.size() + 1), coded.raw);
        if (c.blockType != 0) {
            EXPECT_EQ(firstBlockType(coded), c.blockType);
        }
    }
}

TEST(PixelDeflater, ZeroRunsCostAboutTwoBitsPer258Bytes) {
    const std::size_t count = std::size_t{64} << 20;
    const Coded coded = code({pixelRuns(1000, 13), zeros(count)});
    EXPECT_LT(coded.stream.size(), 4000 + count / 258 * 2 / 8);
}

TEST(PixelDeflater, RowsRepeatedOneRowUpAreFoundWhenTheRowLengthIsGiven) {
    struct Case {
        const char* name;
        std::size_t rowLength;
        bool found; // false: beyond the farthest distance deflate can refer to
    };
    const Case cases[] = {
        {"a picture one pixel wide", 5, true},
        {"a chunk's picture", 65, true},
        {"a region's picture", 2049, true},
        {"the farthest distance", 32768, true},
        {"beyond it", 32769, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of bytes that do not repeat within the row, each the same as the one above.
        const Part row = randomBytes(c.rowLength, 14);
        Part rows;
        for (std::size_t i = 0; i < std::max<std::size_t>(6, 3000 / c.rowLength); ++i)
            rows.bytes.insert(rows.bytes.end(), row.bytes.begin(), row.bytes.end());
        const Coded plain = code({rows});
        const Coded byRows = code({rows}, c.rowLength);
        EXPECT_EQ(inflateStreaming(VectorView(byRows.stream), rawDeflateWindowBits, byRows.raw.size() + 1), byRows.raw);
        if (c.found) {
            EXPECT_LT(byRows.stream.size() * 3, plain.stream.size());
        } else {
            EXPECT_EQ(byRows.stream, plain.stream);
        }
    }
}
