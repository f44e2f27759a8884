#pragma once
// One line of a block colour file ("blockcolor.conf"), already stripped of its comment
// and surrounding whitespace:
//
//     KEY... = COLOUR
//
// Keys come first, separated by whitespace. A token starting with a digit is a numeric key
// "id" or "id:data[:data...]" (each number at most 65535; with data values it stands for
// the keys data << 12 | id, one per data value, cut to 16 bits). Any other token is a block
// name such as minecraft:grass_block, with at most one ':' (not first, not after a '/').
// A token starting with '=' ends the keys; the colour may follow in the same token.
// The colour is either one hexadecimal token RRGGBB or RRGGBBAA, or up to four decimal
// numbers R G B A. Components a line does not give keep the previous line's value, except
// A, which is 255 unless the line gives it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct BlockColorLine {
    std::vector<std::uint16_t> keys;
    std::vector<std::string> names;
};

// The colour being built line by line: R, G and B carry over from one line to the next.
struct ColorComponents {
    std::uint32_t r = 0;
    std::uint32_t g = 0;
    std::uint32_t b = 0;
    std::uint32_t a = 255;
};

// The line without its comment ('#' to the end) and surrounding whitespace.
std::string_view stripColorLine(std::string_view line);
// The line's tokens, split at runs of whitespace.
std::vector<std::string_view> colorLineTokens(std::string_view text);

// Parses one non-empty line. On success fills `line` and updates `color` (A starts at 255
// for every line). On failure returns false and sets `error`; `line` and `color` are then
// meaningless.
bool parseBlockColorLine(std::string_view text, BlockColorLine& line, ColorComponents& color,
                         std::string& error);
