/*
 * Loads a text file of biome tints, numeric biome ids and tinted blocks, then answers lookups from
 * it. Loading strips each line and sends it by its first word to a parser that fills one of the
 * maps; a later line for the same key replaces the earlier one. A chunk's biome cell is resolved
 * in two steps, from id to name and from name to tint, while blocks are found directly by name or
 * numeric key. The tint found is multiplied into an untinted colour.
 */
#include "render/BiomeColorTable.h"

#include "common/Path.h"
#include "io/WholeFile.h"
#include "render/BlockColorLine.h"
#include "render/ColorFileSearch.h"

#include <charconv>
#include <filesystem>

namespace {

// The shipped file has about 400 lines; a larger file is no biome colour file.
constexpr std::size_t maxFileSize = std::size_t{4} << 20;

const std::pair<std::string_view, TintClass> classNames[] = {
    {"grass", TintClass::Grass},
    {"foliage", TintClass::Foliage},
    {"dry_foliage", TintClass::DryFoliage},
    {"water", TintClass::Water},
};

TintClass tintClassOf(std::string_view word) {
    for (const auto& [name, tint] : classNames)
        if (word == name) return tint;
    return TintClass::None;
}

// Exactly six hexadecimal digits, all consumed: 91BD59 gives 145, 189, 89. Alpha is always 255.
bool readRGB(std::string_view token, RGBA& color) {
    std::uint32_t value = 0;
    const auto [end, status] = std::from_chars(token.data(), token.data() + token.size(), value, 16);
    if (token.size() != 6 || status != std::errc() || end != token.data() + token.size()) return false;
    color = {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
             static_cast<std::uint8_t>(value), 255};
    return true;
}

// Ids above 65535 fail in from_chars. The unknown marker is refused because biomeOf answers it
// with null before any lookup.
bool readId(std::string_view token, std::uint16_t& id) {
    const auto [end, status] = std::from_chars(token.data(), token.data() + token.size(), id);
    return status == std::errc() && end == token.data() + token.size() && id != ChunkBiomes::unknown;
}

// Multiplies two channels as fractions of 255, rounded to nearest: 100 and 150 give (15000 + 127)
// / 255 = 59. A tint of 255 leaves the channel unchanged.
std::uint8_t product(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((unsigned{a} * b + 127) / 255);
}

} // namespace

// Stops at the first bad line with its number in error; entries from the lines before it stay in
// the maps.
bool BiomeColorTable::load(const std::string& path) {
    if (!isRegularFile(path)) {
        error = "cannot open " + path + ": not a regular file";
        return false;
    }
    const std::vector<std::uint8_t> bytes = readWholeFile(path, maxFileSize);
    if (bytes.empty()) {
        error = "cannot read " + path + " (or it is empty or larger than 4 MiB)";
        return false;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (int lineNumber = 1; !text.empty(); ++lineNumber) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = stripColorLine(text.substr(0, end));
        // The last line may lack a newline; end + 1 would then pass the end of the text, so it is
        // capped.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Default for parsers that return false without giving a reason; parseBlockColorLine puts
        // its own in place.
        std::string reason = "not a line of a biome colour file";
        if (!line.empty() && !parseLine(line, reason)) {
            error = path + ", line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    return true;
}

// The line must not be blank, because the first token is read unchecked; load skips blank lines.
bool BiomeColorTable::parseLine(std::string_view line, std::string& reason) {
    const std::vector<std::string_view> tokens = colorLineTokens(line);
    if (tokens.front() == "biome") return parseBiome(tokens);
    if (tokens.front() == "java") return parseNumericId(tokens, javaIds);
    if (tokens.front() == "bedrock") return parseNumericId(tokens, bedrockIds);
    const TintClass tint = tintClassOf(tokens.front());
    // parseBlockColorLine accepts keys without a colour, so a line with no '=' at all is turned
    // down here.
    if (tint == TintClass::None || line.find('=') == std::string_view::npos) return false;
    BlockColorLine keys;
    // Fresh for each line, so colour components do not carry over from the line before as they do
    // in a block colour file.
    ColorComponents color;
    if (!parseBlockColorLine(line.substr(tokens.front().size()), keys, color, reason)) return false;
    const TintedBlock block{tint, {static_cast<std::uint8_t>(color.r), static_cast<std::uint8_t>(color.g),
                                   static_cast<std::uint8_t>(color.b), 255}};
    for (std::uint16_t key : keys.keys) blockKeys[key] = block;
    for (std::string& name : keys.names) blockNames[std::move(name)] = block;
    return true;
}

// "biome NAME = G F D W"
bool BiomeColorTable::parseBiome(const std::vector<std::string_view>& tokens) {
    // The seven tokens are the keyword, the name, a free-standing '=' and four colours. The tint
    // is stored only once all four have been read.
    if (tokens.size() != 7 || tokens[2] != "=") return false;
    BiomeTint tint;
    for (std::size_t i = 0; i < tint.size(); ++i)
        if (!readRGB(tokens[3 + i], tint[i])) return false;
    tints[std::string(tokens[1])] = tint;
    return true;
}

// "java ID = NAME", "bedrock ID = NAME"
bool BiomeColorTable::parseNumericId(const std::vector<std::string_view>& tokens,
                                     std::unordered_map<std::uint16_t, std::string>& ids) {
    std::uint16_t id = 0;
    if (tokens.size() != 4 || tokens[2] != "=" || !readId(tokens[1], id)) return false;
    ids[id] = std::string(tokens[3]);
    return true;
}

TintedBlock BiomeColorTable::blockOfName(std::string_view name) const {
    const auto found = blockNames.find(name);
    return found != blockNames.end() ? found->second : TintedBlock{};
}

TintedBlock BiomeColorTable::blockOfKey(std::uint16_t key) const {
    auto found = blockKeys.find(key);
    // Keys may carry a data value in their top four bits. Without an exact entry the low eight
    // bits are tried: 4098 (data 1, id 2) falls back to 2.
    if (found == blockKeys.end() && key >= 256) found = blockKeys.find(key & 0xFF);
    return found != blockKeys.end() ? found->second : TintedBlock{};
}

// The pointer refers to an entry of this table, so it must not outlive the table.
const BiomeTint* BiomeColorTable::biomeOfName(std::string_view name) const {
    const auto found = tints.find(name);
    return found != tints.end() ? &found->second : nullptr;
}

// For named biomes the cell is an index into the chunk's names; for the other kinds it is a
// numeric id, translated through that edition's map. A missing id, name or tint gives null.
const BiomeTint* BiomeColorTable::biomeOf(const ChunkBiomes& biomes, std::uint16_t cell) const {
    if (cell == ChunkBiomes::unknown) return nullptr;
    const std::unordered_map<std::uint16_t, std::string>* ids = nullptr;
    switch (biomes.kind) {
    case BiomeIds::Names: return cell < biomes.names.size() ? biomeOfName(biomes.names[cell]) : nullptr;
    case BiomeIds::Java: ids = &javaIds; break;
    case BiomeIds::Bedrock: ids = &bedrockIds; break;
    case BiomeIds::None: return nullptr;
    }
    const auto found = ids->find(cell);
    return found != ids->end() ? biomeOfName(found->second) : nullptr;
}

// Only the alpha of fileColor is used; the channels come from untinted and tint.
RGBA tinted(RGBA untinted, RGBA tint, RGBA fileColor) {
    return {product(untinted.r, tint.r), product(untinted.g, tint.g), product(untinted.b, tint.b), fileColor.a};
}

// A file next to the block colour file wins over those in the search folders, which are tried in
// order. The result is empty when there is none.
std::string biomeColorFileFor(const std::string& colorFile) {
    const std::string beside = (std::filesystem::path(colorFile).parent_path() / biomeColorFileName).string();
    if (isRegularFile(beside)) return beside;
    for (const std::string& folder : colorFileFolders(runningExecutableFolder())) {
        const std::string shipped = joinPath(folder, biomeColorFileName);
        if (isRegularFile(shipped)) return shipped;
    }
    return {};
}
