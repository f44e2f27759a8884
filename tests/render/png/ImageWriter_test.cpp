/*
 * Drives ImageWriter with row producers, callbacks that fill one ImageRow at a time, and decodes
 * the files with a separate reader to compare pixels. The failure tests look at the log, the disk
 * and the count of open file slots, which is shared by the whole process and has to return to its
 * earlier value. Larger pictures repeat the pixel checks with several threads, with the smallest
 * setting and with producers that touch only parts of a row.
 */
#include "render/png/ImageWriter.h"

#include "common/FileSlots.h"
#include "support/LogCapture.h"
#include "support/PngReader.h"
#include "support/Deflate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

namespace {
std::string logText(const LogCapture& log) {
    std::string text;
    for (const auto& line : log.lines()) text += line + "\n";
    return text;
}

// Each channel wraps at 256, and together they tell neighbouring pixels, swapped axes and swapped
// channels apart. At (40, 30) the result is {24, 74, 54, 215}: 280 - 256, 330 - 256, 40 ^ 30 and
// 255 - 40. Alpha falls to 0 at x = 255 while the colour stays, so such pixels must keep their
// colour too.
RGBA patternAt(std::uint32_t x, std::uint32_t y) {
    return {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11), static_cast<std::uint8_t>(x ^ y),
            static_cast<std::uint8_t>(255 - x)};
}

using PixelFunction = std::function<RGBA(std::uint32_t x, std::uint32_t y)>;

// Writes the picture of `pixelAt` to `path` with `writer`, reads it back and expects every
// pixel as it was given.
void expectWrittenAsGiven(const ImageWriter& writer, const std::string& path, const PixelFunction& pixelAt) {
    // With more than one thread the rows may be asked for in another order, so pixelAt has to
    // depend on its arguments alone.
    ASSERT_TRUE(writer.write(path, [&](std::uint32_t row, ImageRow& pixels) {
        RGBA* line = pixels.all();
        for (std::uint32_t x = 0; x < writer.width; ++x) line[x] = pixelAt(x, row);
    }));
    DecodedPng png = readPng(path);
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, writer.width);
    ASSERT_EQ(png.height, writer.height);
    // Mismatches are counted and reported once, since a broken 3000 x 700 picture could otherwise
    // print 2.1 million failures.
    std::size_t wrong = 0;
    for (std::uint32_t y = 0; y < writer.height; ++y)
        for (std::uint32_t x = 0; x < writer.width; ++x) wrong += png.at(x, y) != pixelAt(x, y);
    EXPECT_EQ(wrong, 0u);
}
} // namespace

TEST(ImageWriter, StreamsRowsIntoAnRgbaPng) {
    TempFolder folder;
    std::string path = folder.path("chunk.png");
    std::vector<std::uint32_t> askedRows;
    ImageWriter writer(16, 16);
    bool written = writer.write(path, [&](std::uint32_t row, ImageRow& pixels) {
        askedRows.push_back(row);
        // A failed ASSERT inside the lambda returns from the lambda only; the writer then carries
        // on with the next row.
        ASSERT_EQ(pixels.width(), 16u);
        RGBA* line = pixels.all();
        for (std::uint32_t x = 0; x < 16; ++x) EXPECT_EQ(line[x], RGBA{}) << "rows arrive transparent";
        for (std::uint32_t x = 0; x < 16; ++x) line[x] = patternAt(x, row);
    });
    ASSERT_TRUE(written);
    EXPECT_EQ(askedRows.size(), 16u);
    EXPECT_EQ(askedRows.back(), 15u);

    DecodedPng png = readPng(path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 16u);
    EXPECT_EQ(png.height, 16u);
    // Colour type 6 is PNG's truecolour with alpha.
    EXPECT_EQ(png.colorType, 6);
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) EXPECT_EQ(png.at(x, y), patternAt(x, y));
}

TEST(ImageWriter, WritesAFullyTransparentPicture) {
    TempFolder folder;
    std::string path = folder.path("empty.png");
    // The producer never touches its row, so pixels nobody asked for must come out transparent.
    ASSERT_TRUE(ImageWriter(3, 2).write(path, [](std::uint32_t, ImageRow&) {}));
    DecodedPng png = readPng(path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 3u);
    for (const RGBA& pixel : png.pixels) EXPECT_EQ(pixel, RGBA{});
}

TEST(ImageWriter, FailuresAreLoggedWithThePathAndLeaveNoFile) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string path;
        std::uint32_t width;
        ImageWriter::RowProducer producer;
        const char* reason;
    };
    auto nothing = [](std::uint32_t, ImageRow&) {};
    // Rows before row 3 succeed, so this failure comes in the middle of the work and not at its
    // start.
    auto throwing = [](std::uint32_t row, ImageRow&) {
        if (row == 3) throw std::runtime_error("row source broke");
    };
    const Case cases[] = {
        {"missing folder", folder.path("missing/out.png"), 16, nothing, "Unable to write image"},
        {"too wide", folder.path("wide.png"), 1000001, nothing, "Image are too large"},
        {"producer throws", folder.path("broken.png"), 16, throwing, "row source broke"},
    };
    // Compared once after all the cases, so a slot kept by any one of the failures shows up.
    int slotsBefore = availableFileSlots();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps the messages of one failure from satisfying the
        // checks of the next.
        LogCapture log;
        EXPECT_FALSE(ImageWriter(c.width, 16).write(c.path, c.producer));
        EXPECT_FALSE(std::filesystem::exists(c.path));
        EXPECT_NE(logText(log).find("[error]"), std::string::npos);
        EXPECT_NE(logText(log).find(c.path), std::string::npos);
        EXPECT_NE(logText(log).find(c.reason), std::string::npos);
    }
    EXPECT_EQ(availableFileSlots(), slotsBefore);
}

// writePng lets the exception reach the caller, where write turns the same failures into a log
// line and false.
TEST(ImageWriter, WritePngThrowsTheReason) {
    TempFolder folder;
    auto nothing = [](std::uint32_t, ImageRow&) {};
    EXPECT_THROW(ImageWriter(1, 1000001).writePng(folder.path("high.png"), nothing), std::runtime_error);
    try {
        ImageWriter(1, 1).writePng(folder.path("no/such/dir.png"), nothing);
        // Reached only when nothing was thrown; without it a silent success would pass.
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unable to write image");
    }
}

TEST(ImageWriter, HoldsAnOpenFileSlotWhileWriting) {
    TempFolder folder;
    int before = availableFileSlots();
    // Stays -1 if the producer is never called. With two rows, the count seen by the last call is
    // the one kept.
    int during = -1;
    ImageWriter(4, 2).write(folder.path("slot.png"),
                            [&](std::uint32_t, ImageRow&) { during = availableFileSlots(); });
    EXPECT_EQ(during, before - 1);
    EXPECT_EQ(availableFileSlots(), before);
}

TEST(ImageWriter, ThreadsWriteTheSamePixels) {
    // Islands of pattern in a sea of transparency, wide enough for several bands of rows.
    const std::uint32_t width = 3000, height = 700;
    auto pixelAt = [](std::uint32_t x, std::uint32_t y) {
        // Cells of 400 x 90 pixels are filled where column plus row divides by 3: in the top cells
        // x = 0 to 399 and 1200 to 1599, one cell further left in the next 90 rows. The diagonal x
        // == y adds single pixels that stand alone in the transparent cells.
        bool island = (x / 400 + y / 90) % 3 == 0 || x == y;
        return island ? patternAt(x, y) : RGBA{};
    };
    TempFolder folder;
    for (int threads : {1, 2, 3}) {
        SCOPED_TRACE(threads);
        expectWrittenAsGiven(ImageWriter(width, height, threads),
                             folder.path("threads" + std::to_string(threads) + ".png"), pixelAt);
    }
}

TEST(ImageWriter, TheSmallestFilesHoldTheSamePixelsInFewerBytes) {
    // Islands of three colours in turn, shifted a pixel per row: they repeat twelve bytes
    // back, a distance only zlib's search looks at. Wide enough for several bands of rows.
    const std::uint32_t width = 2500, height = 900;
    const RGBA colors[] = {{200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 128}};
    auto pixelAt = [&](std::uint32_t x, std::uint32_t y) {
        bool island = (x / 300 + y / 200) % 2 == 0;
        // Inside an island the pixel above has the colour index (x + y - 1) % 3, which always
        // differs from this one, so a look one row up at the same column finds no match.
        return island ? colors[(x + y) % 3] : RGBA{};
    };
    TempFolder folder;
    for (int threads : {1, 2}) {
        std::uintmax_t sizes[2] = {};
        for (bool smallest : {false, true}) {
            SCOPED_TRACE(testing::Message() << threads << " thread(s), smallest " << smallest);
            std::string path = folder.path(std::to_string(threads) + (smallest ? "-smallest.png" : ".png"));
            ImageWriter writer(width, height, threads);
            writer.smallest = smallest;
            expectWrittenAsGiven(writer, path, pixelAt);
            // The bool serves as the index: sizes[0] is the ordinary file, sizes[1] the smallest,
            // which must be less than half as large.
            sizes[smallest] = std::filesystem::file_size(path);
        }
        EXPECT_LT(sizes[1] * 2, sizes[0]);
    }
}

// An exception that leaves the function of a std::thread ends the program, so a producer's
// exception has to be carried back to the caller of write before it can become a log line and
// false.
TEST(ImageWriter, AProducerThatThrowsOnAnotherThreadFailsTheWrite) {
    TempFolder folder;
    std::string path = folder.path("broken.png");
    LogCapture log;
    EXPECT_FALSE(ImageWriter(2000, 2000, 2).write(path, [](std::uint32_t row, ImageRow&) {
        if (row == 1500) throw std::runtime_error("row source broke");
    }));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(logText(log).find("row source broke"), std::string::npos);
}

TEST(ImageWriter, ProducersFillOnlyTheStretchesTheyAskFor) {
    // Stretches asked out of order, overlapping, touching, and reaching past the row's end.
    const std::uint32_t width = 2500, height = 40;
    struct Stretch {
        std::uint32_t x, count;
    };
    const std::vector<Stretch> stretches = {{2000, 100}, {10, 5}, {12, 30}, {42, 8}, {2400, 500}, {1000, 1}};
    auto inStretch = [&](std::uint32_t x, std::uint32_t y) {
        // Must skip the same stretches as the producer below. Stretch i is left out when (row + i)
        // % 3 is 0, so row 0 lacks stretches 0 and 3, row 1 lacks 2 and 5, and row 2 lacks 1 and
        // 4. Neighbouring rows thus fill different places, which exposes pixels left over from
        // another row.
        for (std::size_t i = 0; i < stretches.size(); ++i)
            if ((y + i) % 3 != 0 && x >= stretches[i].x && x < stretches[i].x + stretches[i].count) return true;
        return false;
    };
    TempFolder folder;
    std::string path = folder.path("stretches.png");
    std::size_t notTransparent = 0;
    ASSERT_TRUE(ImageWriter(width, height, 2).write(path, [&](std::uint32_t row, ImageRow& pixels) {
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            if ((row + i) % 3 == 0) continue;
            RGBA* line = pixels.pixels(stretches[i].x, stretches[i].count);
            // The stretch at 2400 asks for 500 pixels but the row ends at 2500, so only 100 may be
            // written.
            std::uint32_t count = std::min(stretches[i].count, width - stretches[i].x);
            for (std::uint32_t x = 0; x < count; ++x) {
                // A pixel may already hold this row's own pattern where stretches overlap, as at x
                // = 12 to 14, shared by {10, 5} and {12, 30}. Anything else that is not
                // transparent came from elsewhere.
                notTransparent += line[x] != RGBA{} && line[x] != patternAt(stretches[i].x + x, row);
                line[x] = patternAt(stretches[i].x + x, row);
            }
        }
    }));
    EXPECT_EQ(notTransparent, 0u) << "a stretch kept pixels of an earlier row";
    DecodedPng png = readPng(path);
    ASSERT_TRUE(png.ok);
    std::size_t wrong = 0;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) wrong += png.at(x, y) != (inStretch(x, y) ? patternAt(x, y) : RGBA{});
    EXPECT_EQ(wrong, 0u);
}
