/*
 * Paints the overlay onto finished pixel rows, one call of drawRow per row, without keeping any
 * state between rows. The grid goes first and only changes pixels that already hold something,
 * then each mark draws the one glyph line that crosses this row. Block coordinates are turned into
 * pixel columns by subtracting the block column of the row's first pixel.
 */
#include "render/MapOverlay.h"

#include <array>
#include <string_view>

namespace {

// One glyph row per text; '.' leaves the pixel alone, 'k' is black, 'w' white, 'r' red.
constexpr std::array<std::string_view, 9> spawnGlyph = {
    "...kkk...", "...kwk...", "...kwk...", "kkkkwkkkk", "kwwwwwwwk",
    "kkkkwkkkk", "...kwk...", "...kwk...", "...kkk...",
};
constexpr std::array<std::string_view, 7> playerGlyph = {
    "kkkkkkk", "krrrrrk", "krrrrrk", "krrrrrk", "krrrrrk", "krrrrrk", "kkkkkkk",
};

// The result lies in 0..divisor - 1 even left of or above the origin, where % gives a negative
// rest: -3 with divisor 16 gives 13, not -3.
std::int64_t floorMod(std::int64_t value, std::int64_t divisor) {
    const std::int64_t rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

RGBA glyphColor(char code) {
    if (code == 'w') return {255, 255, 255, 255};
    if (code == 'r') return {220, 30, 30, 255};
    return {0, 0, 0, 255};
}

void darken(RGBA& pixel) {
    // Skipping transparent pixels keeps the grid off empty space inside a filled span.
    if (pixel.a == 0) return;
    pixel.r = std::uint8_t(pixel.r / 2);
    pixel.g = std::uint8_t(pixel.g / 2);
    pixel.b = std::uint8_t(pixel.b / 2);
}

void drawGrid(ImageRow& row, std::int64_t blockZ, std::int64_t blockX, std::int64_t spacing) {
    const bool wholeRow = floorMod(blockZ, spacing) == 0;
    const std::vector<ImageRow::Span> spans = row.filled();
    for (const auto& [begin, end] : spans) {
        RGBA* pixels = row.pixels(begin, end - begin);
        if (wholeRow) {
            for (std::uint32_t x = 0; x < end - begin; ++x) darken(pixels[x]);
            continue;
        }
        // Distance from the span's first block to the next grid line: with blockX + begin = -512
        // and spacing 100 it is 512 mod 100 = 12, so the first darkened block is -500.
        const std::int64_t first = floorMod(-(blockX + begin), spacing);
        for (std::int64_t x = first; x < std::int64_t(end - begin); x += spacing) darken(pixels[x]);
    }
}

template <std::size_t Size>
void drawGlyph(ImageRow& row, std::int64_t blockZ, std::int64_t blockX, const MapMark& mark,
               const std::array<std::string_view, Size>& glyph) {
    const std::int64_t half = std::int64_t(Size / 2);
    // A 9-line glyph at z = 100 has half = 4 and covers block rows 96 to 104; other rows return at
    // once.
    const std::int64_t glyphRow = blockZ - (mark.z - half);
    if (glyphRow < 0 || glyphRow >= std::int64_t(Size)) return;
    const std::string_view line = glyph[std::size_t(glyphRow)];
    for (std::size_t column = 0; column < line.size(); ++column) {
        const std::int64_t x = mark.x - half + std::int64_t(column) - blockX;
        if (line[column] == '.' || x < 0 || x >= std::int64_t(row.width())) continue;
        *row.pixels(std::uint32_t(x), 1) = glyphColor(line[column]);
    }
}

} // namespace

void MapOverlay::drawRow(ImageRow& row, std::int64_t blockZ, std::int64_t blockX) const {
    if (gridSpacing > 0) drawGrid(row, blockZ, blockX, gridSpacing);
    // Marks come after the grid so its lines do not darken them, and a later mark covers an
    // earlier one where they overlap.
    for (const MapMark& mark : marks) {
        if (mark.kind == MapMark::Kind::Spawn) drawGlyph(row, blockZ, blockX, mark, spawnGlyph);
        else drawGlyph(row, blockZ, blockX, mark, playerGlyph);
    }
}
