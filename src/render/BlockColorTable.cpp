/*
 * Loads a block colour file into a list of colours, with two maps from names and numeric keys to
 * positions in it. Each line that has content appends one colour, shared by the line's keys.
 * Lookups go from key to index to colour; a missing key gives the list's size, an index colorAt
 * answers with a default colour. Load first, since that missing index moves as the list grows.
 */
#include "render/BlockColorTable.h"

#include "common/FileSlots.h"
#include "io/WholeFile.h"
#include "render/BlockColorLine.h"

#include <spdlog/spdlog.h>

#include <fstream>

namespace {

// Components may be any 32-bit number; only the low byte is kept, so 256 becomes 0.
std::uint8_t lowByte(std::uint32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// The longest line of the shipped file is under 100 characters; a longer limit only lets a
// file that is not a colour file (or a device) grow one line without end.
constexpr std::size_t maxLineLength = 4096;

enum class LineRead { Line, TooLong, End };

// Reads from the stream's buffer directly: a byte at a time through the stream would cost
// more than parsing the line.
LineRead readLine(std::streambuf& file, std::string& text) {
    text.clear();
    // An int, so that byte 255 stays distinct from the end-of-file value.
    for (int byte; (byte = file.sbumpc()) != std::char_traits<char>::eof();) {
        if (byte == '\n') return LineRead::Line;
        // Tested before appending: a line of exactly 4096 characters is accepted, one more is too
        // long.
        if (text.size() == maxLineLength) return LineRead::TooLong;
        text.push_back(static_cast<char>(byte));
    }
    // A last line without a newline still counts as a line; End is reported only when nothing was
    // read.
    return text.empty() ? LineRead::End : LineRead::Line;
}

} // namespace

bool BlockColorTable::load(const std::string& path) {
    if (!isRegularFile(path)) {
        error = "cannot open " + path + ": not a regular file";
        return false;
    }
    // Declared before the stream, so it is destroyed after the stream has closed.
    FileSlot slot;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    // Outside the loop because red, green and blue carry over from line to line.
    ColorComponents color;
    BlockColorLine entry;
    std::string text;
    for (int lineNumber = 1;; ++lineNumber) {
        LineRead read = readLine(*file.rdbuf(), text);
        if (read == LineRead::End) return true;
        std::string reason = read == LineRead::TooLong
                                 ? "longer than " + std::to_string(maxLineLength) + " characters"
                                 : std::string();
        std::string_view line = stripColorLine(text);
        // Blank and comment lines add no colour. An overlong line must not be skipped here, even
        // if its start is a comment.
        if (reason.empty() && line.empty()) continue;
        if (!reason.empty() || !parseBlockColorLine(line, entry, color, reason)) {
            error = path + ", line " + std::to_string(lineNumber) + ": " + reason;
            spdlog::error("Malformed block colour line, loading stopped: {}", error);
            return false;
        }
        // The position the colour takes when appended below. A key given again moves to the new
        // index, and the old colour stays in the list so other indices keep their meaning.
        auto index = static_cast<std::uint32_t>(colorList.size());
        for (std::uint16_t key : entry.keys) idIndex[key] = index;
        for (std::string& name : entry.names) nameIndex[std::move(name)] = index;
        colorList.push_back({lowByte(color.r), lowByte(color.g), lowByte(color.b), lowByte(color.a)});
    }
}

RGBA BlockColorTable::colorAt(std::uint32_t index) const {
    return index < colorList.size() ? colorList[index] : RGBA{};
}

std::uint32_t BlockColorTable::indexOfName(std::string_view name) const {
    auto found = nameIndex.find(name);
    return found != nameIndex.end() ? found->second : static_cast<std::uint32_t>(colorList.size());
}

std::uint32_t BlockColorTable::indexOfKey(std::uint16_t key) const {
    auto found = idIndex.find(key);
    // An exact entry wins; otherwise a key of 256 or more is retried by its low eight bits: 4131
    // falls back to 35.
    if (found == idIndex.end() && key >= 256) found = idIndex.find(key & 0xFF);
    return found != idIndex.end() ? found->second : static_cast<std::uint32_t>(colorList.size());
}

// The result matches the names by position. An unknown name still gets an entry, the default
// colour, so palette indices stay aligned.
std::vector<RGBA> BlockColorTable::paletteColors(const std::vector<std::string>& names) const {
    std::vector<RGBA> colors;
    colors.reserve(names.size());
    for (const std::string& name : names) colors.push_back(colorAt(indexOfName(name)));
    return colors;
}

std::vector<RGBA> BlockColorTable::paletteColors(const std::vector<std::uint16_t>& keys) const {
    std::vector<RGBA> colors;
    colors.reserve(keys.size());
    for (std::uint16_t key : keys) colors.push_back(colorAt(indexOfKey(key)));
    return colors;
}
