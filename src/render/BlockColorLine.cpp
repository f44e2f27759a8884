/*
 * Parses a line of block keys and a colour. The line is split at whitespace; tokens before the one
 * starting with '=' become numeric keys or names, and the rest go to the colour parser. The caller
 * passes the same colour object for successive lines if components are to carry over, because only
 * alpha is reset here. Number readers report overflow as failure instead of wrapping, and the
 * first bad token ends parsing with an error that quotes it.
 */
#include "render/BlockColorLine.h"

#include <limits>

namespace {

constexpr std::string_view whitespace = " \t\r\n\v\f";
constexpr std::uint32_t largestKeyNumber = 65535;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Valid only for a hexadecimal digit. Setting bit 0x20 turns 'A' to 'F' into lower case, so both
// cases share one formula: 'B' gives 11.
int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// Splits the line at runs of whitespace.
std::vector<std::string_view> tokenize(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t position = text.find_first_not_of(whitespace);
    while (position != std::string_view::npos) {
        std::size_t end = text.find_first_of(whitespace, position);
        if (end == std::string_view::npos) end = text.size();
        tokens.push_back(text.substr(position, end - position));
        position = text.find_first_not_of(whitespace, end);
    }
    return tokens;
}

// Reads the decimal digits at the start of `text` as an unsigned 32-bit number. Fails when
// there is no digit or the number does not fit.
bool readDecimalPrefix(std::string_view text, std::uint32_t& value) {
    // Wider than the result, so the limit can be tested after each digit before the sum itself
    // could overflow.
    std::uint64_t number = 0;
    std::size_t count = 0;
    for (; count < text.size() && isDigit(text[count]); ++count) {
        number = number * 10 + static_cast<std::uint64_t>(text[count] - '0');
        if (number > std::numeric_limits<std::uint32_t>::max()) return false;
    }
    value = static_cast<std::uint32_t>(number);
    return count > 0;
}

// The whole text must be digits. Empty text passes the loop but fails in readDecimalPrefix, which
// needs at least one digit.
bool readDecimal(std::string_view text, std::uint32_t& value) {
    for (char c : text)
        if (!isDigit(c)) return false;
    return readDecimalPrefix(text, value);
}

// Every character must already be known to be a hexadecimal digit, as parseFirstComponent ensures.
// Eight digits always fit; longer text fits only with enough leading zeros.
bool readHexadecimal(std::string_view text, std::uint32_t& value) {
    std::uint64_t number = 0;
    for (char c : text) {
        number = number * 16 + static_cast<std::uint64_t>(hexValue(c));
        if (number > std::numeric_limits<std::uint32_t>::max()) return false;
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

// "id" gives the key id; "id:d1:d2..." gives one key per data value and none for the id.
bool parseNumericKey(std::string_view token, std::vector<std::uint16_t>& keys) {
    std::vector<std::uint32_t> numbers;
    std::size_t start = 0;
    while (true) {
        std::size_t end = token.find(':', start);
        // For the last part the length is npos, which takes the rest of the token. An empty part,
        // as in "35:" or "35::1", is refused by readDecimal.
        std::string_view part = token.substr(start, end == std::string_view::npos ? end : end - start);
        std::uint32_t number = 0;
        if (!readDecimal(part, number) || number > largestKeyNumber) return false;
        numbers.push_back(number);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (numbers.size() == 1) {
        keys.push_back(static_cast<std::uint16_t>(numbers[0]));
        return true;
    }
    // The first number is the id, the others are data values: "35:1:14" gives 4096 + 35 = 4131 and
    // 57344 + 35 = 57379.
    for (std::size_t i = 1; i < numbers.size(); ++i)
        keys.push_back(static_cast<std::uint16_t>(numbers[i] << 12 | numbers[0]));
    return true;
}

// A namespace separator may appear once, not first and not inside the property part
// that follows a '/'.
bool isValidName(std::string_view token) {
    std::size_t colon = token.find(':');
    if (colon == std::string_view::npos) return true;
    if (colon == 0 || token.find(':', colon + 1) != std::string_view::npos) return false;
    // Reached with exactly one colon; a '/' before it would put the colon in the property part, as
    // in "a/b:c".
    return token.substr(0, colon).find('/') == std::string_view::npos;
}

// The first colour token: RRGGBB or RRGGBBAA when it starts with six hexadecimal digits,
// otherwise a decimal red. Seven hexadecimal digits (or a longer run that still fits in 32
// bits) are accepted but change nothing. `isHex` tells the caller that the colour is done.
bool parseFirstComponent(std::string_view token, ColorComponents& color, bool& isHex) {
    std::size_t leading = 0;
    while (leading < token.size() && leading < 6 && isHexDigit(token[leading])) ++leading;
    // A token with fewer than six leading hexadecimal digits goes on only if it consists of
    // nothing else.
    if (leading < 6 && leading < token.size()) return false;
    // Six digits are taken as hexadecimal even if all are decimal: 100000 gives red 16, green 0,
    // blue 0.
    isHex = leading == 6;
    if (!isHex) return readDecimalPrefix(token, color.r);
    for (char c : token.substr(6))
        if (!isHexDigit(c)) return false;
    std::uint32_t value = 0;
    if (!readHexadecimal(token, value)) return false;
    if (token.size() == 6) {
        color.r = value >> 16 & 0xFF;
        color.g = value >> 8 & 0xFF;
        color.b = value & 0xFF;
    } else if (token.size() == 8) {
        color.r = value >> 24 & 0xFF;
        color.g = value >> 16 & 0xFF;
        color.b = value >> 8 & 0xFF;
        color.a = value & 0xFF;
    }
    return true;
}

// With no tokens the colour stays as it was. A hexadecimal first token settles the colour and
// later tokens are not looked at; otherwise each further token must be a decimal number.
bool parseColor(const std::vector<std::string_view>& tokens, ColorComponents& color,
                std::string& error) {
    std::uint32_t* decimalTargets[] = {&color.g, &color.b, &color.a};
    for (std::size_t position = 0; position < tokens.size(); ++position) {
        std::string_view token = tokens[position];
        if (position == 0) {
            bool isHex = false;
            if (!parseFirstComponent(token, color, isHex)) {
                error = "bad colour \"" + std::string(token) + "\"";
                return false;
            }
            if (isHex) return true;
            continue;
        }
        std::uint32_t value = 0;
        if (!readDecimal(token, value)) {
            error = "bad colour component \"" + std::string(token) + "\"";
            return false;
        }
        // Positions 1 to 3 fill green, blue and alpha. Later numbers are checked but dropped.
        if (position <= 3) *decimalTargets[position - 1] = value;
    }
    return true;
}

} // namespace

std::vector<std::string_view> colorLineTokens(std::string_view text) { return tokenize(text); }

std::string_view stripColorLine(std::string_view line) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::size_t first = line.find_first_not_of(whitespace);
    if (first == std::string_view::npos) return {};
    std::size_t last = line.find_last_not_of(whitespace);
    return line.substr(first, last - first + 1);
}

// "2:1 = 10 20" gives key 4098, red 10 and green 20, keeps the blue passed in, and sets alpha to
// 255.
bool parseBlockColorLine(std::string_view text, BlockColorLine& line, ColorComponents& color,
                         std::string& error) {
    line = {};
    color.a = 255;
    std::vector<std::string_view> tokens = tokenize(text);
    std::size_t index = 0;
    for (; index < tokens.size(); ++index) {
        std::string_view token = tokens[index];
        if (token.front() == '=') break;
        // The first character alone decides the kind of key, so a token that starts with a digit
        // is never tried as a name.
        if (isDigit(token.front())) {
            if (!parseNumericKey(token, line.keys)) {
                error = "bad numeric key \"" + std::string(token) + "\"";
                return false;
            }
        } else if (isValidName(token)) {
            line.names.emplace_back(token);
        } else {
            error = "bad block name \"" + std::string(token) + "\"";
            return false;
        }
    }
    // No token starts with '=': the keys take the colour passed in, with alpha 255.
    if (index == tokens.size()) return true;
    std::vector<std::string_view> colorTokens;
    // The colour may be attached to the sign, as in "=FF0000"; a lone '=' adds no token.
    if (tokens[index].size() > 1) colorTokens.push_back(tokens[index].substr(1));
    colorTokens.insert(colorTokens.end(), tokens.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                       tokens.end());
    return parseColor(colorTokens, color, error);
}
