/*
 * Builds a one-line key from four hashes: one of the options as text, and one each of the colour,
 * block variants and biome colour files. Options are filtered, turned into text and sorted before
 * hashing, so equal settings give an equal key whatever order they are stored in.
 */
#include "render/web/SettingsKey.h"

#include "io/WholeFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>

namespace {

// Options that change neither the pixels nor the tiles' places ("markers" and "grid" draw
// on pictures only; the page has layers of its own for them).
constexpr std::array<std::string_view, 8> ignoredOptions = {"threads",   "smallest",      "colors",
                                                            "worldName", "dimensionName", "mapMarkers",
                                                            "markers",   "grid"};

// 64-bit FNV-1a: the same on every build and machine, unlike std::hash.
std::uint64_t hashBytes(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull) {
    // Bytes are taken as unsigned: a signed char above 127 would be sign-extended and flip the
    // upper bits of the hash too.
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

std::string optionText(const Any& value) {
    if (value.holds<int>()) return std::to_string(value.as<int>());
    if (value.holds<bool>()) return value.as<bool>() ? "true" : "false";
    if (value.holds<std::string>()) return value.as<std::string>();
    return fmt::format("({} bytes of another type)", value.size());
}

std::string fileHash(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readWholeFile(path);
    // Padded to 16 hex digits, so the hashes in the key have a fixed width.
    return fmt::format("{:016x}", hashBytes({reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
}

} // namespace

std::string webSettingsKey(const Options& options, const std::string& colorFile) {
    std::map<std::string, std::string> sorted;
    for (const auto& [key, value] : options)
        if (std::find(ignoredOptions.begin(), ignoredOptions.end(), key) == ignoredOptions.end())
            sorted[key] = optionText(value);
    std::string text;
    // Options b=2 and a=1 give "a=1;b=2;".
    for (const auto& [key, value] : sorted) text += fmt::format("{}={};", key, value);
    // For a bare file name the parent is empty, and the two files beside it are then looked up in
    // the working directory.
    const std::filesystem::path folder = std::filesystem::path(colorFile).parent_path();
    return fmt::format("options {:016x} colors {} variants {} biomes {}", hashBytes(text), fileHash(colorFile),
                       fileHash((folder / "blockvariants.conf").string()), fileHash((folder / "biomecolor.conf").string()));
}
