#include "render/BlockColorTable.h"

#include "common/FileSlots.h"
#include "render/BlockColorLine.h"

#include <spdlog/spdlog.h>

#include <fstream>

namespace {

constexpr std::string_view whitespace = " \t\r\n\v\f";

// The line without its comment and surrounding whitespace.
std::string_view stripLine(std::string_view line) {
    line = line.substr(0, line.find('#'));
    std::size_t first = line.find_first_not_of(whitespace);
    if (first == std::string_view::npos) return {};
    std::size_t last = line.find_last_not_of(whitespace);
    return line.substr(first, last - first + 1);
}

std::uint8_t lowByte(std::uint32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

} // namespace

bool BlockColorTable::load(const std::string& path) {
    FileSlot slot;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    ColorComponents color;
    BlockColorLine entry;
    std::string text;
    for (int lineNumber = 1; std::getline(file, text, '\n'); ++lineNumber) {
        std::string_view line = stripLine(text);
        if (line.empty()) continue;
        std::string reason;
        if (!parseBlockColorLine(line, entry, color, reason)) {
            error = path + ", line " + std::to_string(lineNumber) + ": " + reason;
            spdlog::error("Malformed block colour line, loading stopped: {}", error);
            return false;
        }
        auto index = static_cast<std::uint32_t>(colorList.size());
        for (std::uint16_t key : entry.keys) idIndex[key] = index;
        for (std::string& name : entry.names) nameIndex[std::move(name)] = index;
        colorList.push_back({lowByte(color.r), lowByte(color.g), lowByte(color.b), lowByte(color.a)});
    }
    return true;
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
    if (found == idIndex.end() && key >= 256) found = idIndex.find(key & 0xFF);
    return found != idIndex.end() ? found->second : static_cast<std::uint32_t>(colorList.size());
}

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
