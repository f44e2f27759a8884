/*
 * Turns the text of an area into a rectangle with ordered corners. Four numbers are read in turn,
 * with one position moving through the text, then checked against the world limit and sorted; the
 * first failure sets the error and ends parsing.
 */
#include "render/BlockArea.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

namespace {

// Reads one whole number from `text` at `at` up to the next comma or the end.
bool readCoordinate(const std::string& text, std::size_t& at, std::int32_t& value) {
    const char* begin = text.data() + at;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop == begin) return false;
    at = static_cast<std::size_t>(stop - text.data());
    return true;
}

} // namespace

std::optional<BlockArea> parseBlockArea(const std::string& text, std::string& error) {
    std::array<std::int32_t, 4> values{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        bool last = i + 1 == values.size();
        // A number must be followed by a comma, the fourth by the end of the text, so spaces and
        // trailing characters fail.
        if (!readCoordinate(text, at, values[i]) || !(last ? at == text.size() : at < text.size() && text[at] == ',')) {
            error = "the area must be four whole numbers X1,Z1,X2,Z2 (block coordinates of two opposite corners), "
                    "not \"" + text + "\"";
            return std::nullopt;
        }
        if (!last) ++at;
    }
    for (std::int32_t value : values) {
        // Widened first, since the absolute value of -2147483648 does not fit 32 bits.
        if (std::abs(static_cast<std::int64_t>(value)) > largestBlockCoordinate) {
            error = "the area's corners must lie within " + std::to_string(largestBlockCoordinate) +
                    " blocks of the world's centre, not at " + std::to_string(value);
            return std::nullopt;
        }
    }
    // "-5,10,3,-2" becomes X -5 to 3 and Z -2 to 10.
    return BlockArea{std::min(values[0], values[2]), std::min(values[1], values[3]), std::max(values[0], values[2]),
                     std::max(values[1], values[3])};
}
