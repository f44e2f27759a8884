/*
 * Turns a server's JSON list of players into a map from lower-case uuid to name, leaving out
 * unusable entries one by one.
 */
#include "world/UserCache.h"

#include "io/WholeFile.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>

namespace Minecraft {

std::map<std::string, std::string> readUserCache(const std::string& path) {
    std::map<std::string, std::string> names;
    if (!isRegularFile(path)) return names;
    const std::vector<std::uint8_t> bytes = readWholeFile(path, maxUserCacheSize);
    // With exceptions switched off by the last argument, damaged text gives a discarded value;
    // that is no array, so it ends in the warning below.
    const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!document.is_array()) {
        spdlog::warn("{} skipped: not a list of players", path);
        return names;
    }
    for (const nlohmann::json& entry : document) {
        if (!entry.is_object()) continue;
        const auto name = entry.find("name");
        const auto uuid = entry.find("uuid");
        if (name == entry.end() || uuid == entry.end() || !name->is_string() || !uuid->is_string()) continue;
        std::string key = uuid->get<std::string>();
        std::ranges::transform(key, key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // When a uuid is listed twice, the later entry's name wins.
        names[key] = name->get<std::string>();
    }
    return names;
}

} // namespace Minecraft
