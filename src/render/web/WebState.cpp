/*
 * Stores and reloads the record that lets a run find out what changed since the last one.
 * stampFile takes a file's size and modification time, writeWebState saves such stamps with the
 * drawn regions as JSON, and readWebState brings them back through parseState. Damaged content or
 * another format version is not an error to the caller, only a false result with an empty state.
 */
#include "render/web/WebState.h"

#include "io/WholeFile.h"
#include "render/web/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>

namespace {

using nlohmann::json;

constexpr const char* formatName = "cartolux web map state";
constexpr int formatVersion = 1;
// Far more than the state of the largest world takes; a larger file is not ours.
constexpr std::size_t maxStateBytes = std::size_t{256} << 20;

WebState parseState(const json& document) {
    // at() and get() throw on a missing key or a wrong type as well, so every mismatch leaves by
    // an exception, which readWebState turns into false.
    if (document.at("format").get<std::string>() != formatName || document.at("version").get<int>() != formatVersion)
        throw std::invalid_argument("not a state of this version");
    WebState state;
    state.settingsKey = document.at("settingsKey").get<std::string>();
    state.lowestLevel = document.at("lowestLevel").get<int>();
    for (const auto& [name, source] : document.at("sources").items()) {
        WebSource& read = state.sources[name];
        read.size = source.at("size").get<std::int64_t>();
        read.modified = source.at("modified").get<std::int64_t>();
        read.coversRegion = source.contains("region");
        if (read.coversRegion) {
            read.x = source.at("region").at(0).get<std::int32_t>();
            read.z = source.at("region").at(1).get<std::int32_t>();
        }
    }
    for (const json& tile : document.at("drawn"))
        state.drawn.emplace(tile.at(0).get<std::int32_t>(), tile.at(1).get<std::int32_t>());
    return state;
}

} // namespace

bool stampFile(const std::string& path, WebSource& source) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return false;
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error) return false;
    // Set only after both queries succeeded, so a failure leaves source unchanged. The file
    // clock's epoch depends on the platform, so the number serves for comparison, not as a date.
    source.size = static_cast<std::int64_t>(size);
    source.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
    return true;
}

bool readWebState(const std::string& path, WebState& state) {
    state = {};
    const std::vector<std::uint8_t> bytes = readWholeFile(path, maxStateBytes);
    // With exceptions off, malformed or empty input gives a discarded value.
    const json document = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) return false;
    try {
        // Assigned only when the whole document was read, so state remains empty if parsing breaks
        // off.
        state = parseState(document);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool writeWebState(const std::string& path, const WebState& state) {
    json sources = json::object();
    for (const auto& [name, source] : state.sources) {
        json& written = sources[name] = {{"size", source.size}, {"modified", source.modified}};
        // parseState takes the presence of this key as coversRegion, so a file without a region of
        // its own must not have it.
        if (source.coversRegion) written["region"] = {source.x, source.z};
    }
    json drawn = json::array();
    for (const auto& [x, y] : state.drawn) drawn.push_back({x, y});
    const json document = {{"format", formatName},        {"version", formatVersion},
                           {"settingsKey", state.settingsKey}, {"lowestLevel", state.lowestLevel},
                           {"sources", sources},          {"drawn", drawn}};
    return replaceFile(path, document.dump());
}
