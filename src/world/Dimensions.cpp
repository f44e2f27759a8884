#include "world/Dimensions.h"

#include "common/Path.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;

namespace Minecraft {

namespace {

struct NamespacedDimension {
    int id;
    const char* name;
};

constexpr NamespacedDimension namespacedDimensions[] = {
    {0, "overworld"}, {-1, "the_nether"}, {1, "the_end"}};

std::string namespacedFolder(const std::string& world, const char* name) {
    return joinPath(world, "dimensions", "minecraft", name, "region");
}

std::string classicFolder(const std::string& world, int id) {
    if (id == 0) return joinPath(world, "region");
    return joinPath(world, fmt::format("DIM{:d}", id), "region");
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

std::optional<int> parseDimensionFolderName(const std::string& name) {
    if (name.size() < 3 || name.compare(0, 3, "DIM") != 0) return std::nullopt;
    const char* begin = name.data() + 3;
    const char* end = name.data() + name.size();
    while (begin != end && isSpace(*begin)) ++begin;
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    // The magnitude is read unsigned so that a second sign is refused, as stoi does.
    std::uint64_t magnitude = 0;
    auto [stop, error] = std::from_chars(begin, end, magnitude);
    if (error != std::errc() || stop == begin) return std::nullopt;
    const std::int64_t limit = negative ? -std::int64_t(INT_MIN) : INT_MAX;
    if (magnitude > std::uint64_t(limit)) return std::nullopt;
    return int(negative ? -std::int64_t(magnitude) : std::int64_t(magnitude));
}

std::vector<int> namespacedDimensionIds(const std::string& world) {
    std::vector<int> ids;
    for (const auto& dimension : namespacedDimensions)
        if (fs::is_directory(fs::path(namespacedFolder(world, dimension.name))))
            ids.push_back(dimension.id);
    return ids;
}

std::vector<int> dimensionIds(const std::string& world) {
    std::vector<int> ids;
    if (!fs::is_directory(fs::path(world))) return ids;
    for (const auto& entry : fs::directory_iterator(fs::path(world))) {
        if (!entry.is_directory()) continue;
        const std::string name = entry.path().filename().string();
        if (name == "region") {
            ids.push_back(0);
        } else if (auto id = parseDimensionFolderName(name)) {
            ids.push_back(*id);
        }
    }
    for (int id : namespacedDimensionIds(world))
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    return ids;
}

std::string dimensionFolder(const std::string& world, int id) {
    std::string classic = classicFolder(world, id);
    if (fs::is_directory(fs::path(classic))) return classic;
    for (const auto& dimension : namespacedDimensions) {
        if (dimension.id != id) continue;
        std::string namespaced = namespacedFolder(world, dimension.name);
        if (fs::is_directory(fs::path(namespaced))) return namespaced;
    }
    return classic;
}

std::string dimensionName(int id) {
    switch (id) {
    case 0: return "Overworld";
    case 1: return "Nether";
    case 2: return "The End";
    default: return fmt::format("DIM{:d}", id);
    }
}

std::string dimensionName(int id, WorldKind edition) {
    if (edition != JavaWorld) return dimensionName(id);
    switch (id) {
    case 0: return "Overworld";
    case -1: return "Nether";
    case 1: return "The End";
    default: return fmt::format("DIM{:d}", id);
    }
}

} // namespace Minecraft
