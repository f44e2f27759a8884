/*
 * Does the arithmetic of the tile pyramid and converts between addresses and file paths. Levels
 * are 0 or negative, so shifts use -level, which must not be negative.
 */
#include "render/web/TileAddress.h"

#include "common/Path.h"

#include <fmt/format.h>

#include <charconv>

namespace {

bool parseInt(std::string_view text, std::int32_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12a", an empty text and a value beyond 32 bits are
    // refused.
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

} // namespace

// Tiles -2 and -1 both go to -1; dividing by 2 would put -1 into tile 0.
TileAddress parentTile(TileAddress tile) {
    // Shifts of negative numbers round towards minus infinity, as the tile grid does.
    return {tile.level - 1, tile.x >> 1, tile.y >> 1};
}

void childTiles(TileAddress tile, TileAddress (&children)[4]) {
    const std::int32_t x = tile.x * 2;
    const std::int32_t y = tile.y * 2;
    children[0] = {tile.level + 1, x, y};
    children[1] = {tile.level + 1, x + 1, y};
    children[2] = {tile.level + 1, x, y + 1};
    children[3] = {tile.level + 1, x + 1, y + 1};
}

// Level -2 gives 512 << 2 = 2048 blocks.
std::int64_t blocksPerTile(int level) { return std::int64_t{webTileSize} << -level; }

glm::i64vec2 firstBlockOf(TileAddress tile) {
    return {tile.x * blocksPerTile(tile.level), tile.y * blocksPerTile(tile.level)};
}

namespace {

// Whether regions `low` to `high` along one axis lie in one tile of `level`, or in the two
// tiles that meet at block 0, which no level joins.
bool fitsAlong(std::int32_t low, std::int32_t high, int level) {
    const std::int32_t first = low >> -level;
    const std::int32_t last = high >> -level;
    return first == last || (first == -1 && last == 0);
}

} // namespace

int levelHoldingAll(glm::ivec2 lowest, glm::ivec2 highest) {
    int level = 0;
    // Regions 0 to 4 end in tiles 2, 1 and 0 at levels -1, -2 and -3, so the answer is -3.
    while (level > lowestWebLevel && !(fitsAlong(lowest.x, highest.x, level) && fitsAlong(lowest.y, highest.y, level)))
        --level;
    return level;
}

std::string tilePath(const std::string& folder, TileAddress tile) {
    return joinPath(folder, fmt::format("tiles/{}/{}/{}.png", tile.level, tile.x, tile.y));
}

bool tileFromRelativePath(const std::string& relative, TileAddress& tile) {
    std::string_view text = relative;
    const std::size_t first = text.find('/');
    // Without the test, npos + 1 would wrap to 0 and search from the start.
    const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    if (second == std::string_view::npos || !text.ends_with(".png")) return false;
    std::int32_t level = 0;
    if (!parseInt(text.substr(0, first), level) || level > 0 || level < lowestWebLevel) return false;
    tile.level = level;
    // The 5 is the slash and ".png": "0/-1/2.png" has 10 characters and its second slash at 4,
    // leaving 1 for y. On failure `tile` may already be partly overwritten.
    return parseInt(text.substr(first + 1, second - first - 1), tile.x) &&
           parseInt(text.substr(second + 1, text.size() - second - 5), tile.y);
}
