/*
 * Converts between region coordinates and file names and checks that coordinates lie within the
 * world. Writing gives one exact form, while parsing cuts the text between the first three dots
 * and reads the number each piece starts with. Parsing limits numbers only to 32 bits, so callers
 * need isRegionInsideWorld as a separate step.
 */
#include "anvil/RegionFileName.h"

#include <cctype>
#include <limits>

namespace {

// Blanks, an optional sign, then at least one digit; the rest is ignored.
bool parseLeadingInt(std::string_view text, std::int32_t& value) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    // Steps past either sign but remembers only a minus.
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    std::int64_t magnitude = 0;
    std::size_t firstDigit = at;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        // Tested after each digit, so a long run of digits cannot overflow the 64-bit sum.
        // 2147483648 still passes, because it is valid with a minus sign.
        if (magnitude > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) return false;
    }
    // Rejects an empty piece or a lone sign, which would otherwise read as 0.
    if (at == firstDigit) return false;
    std::int64_t signedValue = negative ? -magnitude : magnitude;
    // Refuses 2147483648 without a minus; -2147483648 fits.
    if (signedValue > std::numeric_limits<std::int32_t>::max()) return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

} // namespace

std::string regionFileName(std::int32_t x, std::int32_t z) {
    return "r." + std::to_string(x) + "." + std::to_string(z) + ".mca";
}

bool parseRegionFileName(std::string_view name, std::int32_t& x, std::int32_t& z) {
    if (name.size() <= 3 || !(name.starts_with("r") || name.ends_with(".mca"))) return false;
    // In "r.-1.2.mca" the dots are at 1, 4 and 6, so the pieces are "-1" and "2". A missing dot
    // carries npos through to the test below.
    std::size_t first = name.find('.');
    std::size_t second = first == name.npos ? name.npos : name.find('.', first + 1);
    std::size_t third = second == name.npos ? name.npos : name.find('.', second + 1);
    if (third == name.npos) return false;
    // x is already written when z fails to parse, so neither value may be used after false.
    return parseLeadingInt(name.substr(first + 1, second - first - 1), x) &&
           parseLeadingInt(name.substr(second + 1, third - second - 1), z);
}

bool isRegionInsideWorld(std::int32_t x, std::int32_t z) {
    // Region -58594 covers blocks -30,000,128 to -29,999,617 and so contains the border; the same
    // limit is used on the positive side.
    return x >= -maxRegionCoordinate && x <= maxRegionCoordinate && z >= -maxRegionCoordinate &&
           z <= maxRegionCoordinate;
}
