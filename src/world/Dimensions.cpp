/*
 * Maps between dimension ids, names and region folders by looking at the world folder on each
 * call; nothing is cached. Classic folders carry their id in the name, the three vanilla
 * namespaced folders have fixed ids, and custom dimensions get an id hashed from their name.
 * Looking up a custom id or name runs customDimensions again, so the answers agree only as long as
 * the folders stay the same between calls.
 */
#include "world/Dimensions.h"

#include "common/FolderEntries.h"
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

// The order here is the order in which namespacedDimensionIds reports the ids.
constexpr NamespacedDimension namespacedDimensions[] = {
    {0, "overworld"}, {-1, "the_nether"}, {1, "the_end"}};

std::string namespacedFolder(const std::string& world, const char* name) {
    return joinPath(world, "dimensions", "minecraft", name, "region");
}

std::string classicFolder(const std::string& world, int id) {
    if (id == 0) return joinPath(world, "region");
    return joinPath(world, fmt::format("DIM{:d}", id), "region");
}

// The range from tab to carriage return covers the same characters as isspace in the "C" locale,
// without depending on the locale in use.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isVanillaNamespaced(const std::string& nameSpace, const std::string& name) {
    if (nameSpace != "minecraft") return false;
    for (const auto& dimension : namespacedDimensions)
        if (name == dimension.name) return true;
    return false;
}

// Names of the directories inside folder, in listing order; unreadable folders give none,
// and entries whose status cannot be read (a looping link) are left out.
std::vector<std::string> subfolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : listFolder(folder))
        if (entry.type == fs::file_type::directory) names.push_back(entry.name);
    return names;
}

// Listing order may differ between file systems. customDimensions needs a fixed order, because
// when two names compete for one id, the first visited gets it.
std::vector<std::string> sortedSubfolderNames(const std::string& folder) {
    std::vector<std::string> names = subfolderNames(folder);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<int> classicDimensionIds(const std::string& world) {
    std::vector<int> ids;
    for (const std::string& name : subfolderNames(world)) {
        if (name == "region") {
            ids.push_back(0);
        } else if (auto id = parseDimensionFolderName(name)) {
            ids.push_back(*id);
        }
    }
    return ids;
}

// FNV-1a: a hash that does not change between runs, builds or platforms.
std::uint32_t stableHash(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

// Ids run from 2^30 to 2^30 + 2^29 - 1 (1073741824 to 1610612735), which fits an int. A taken slot
// moves on to the next one, and the modulo wraps slot 536870911 round to 0. The result therefore
// depends on what `taken` holds at the time of the call.
int customDimensionId(const std::string& name, const std::vector<int>& taken) {
    constexpr std::uint32_t span = 1u << 29;
    std::uint32_t slot = stableHash(name) % span;
    while (std::find(taken.begin(), taken.end(), customDimensionIdBase + int(slot)) != taken.end())
        slot = (slot + 1) % span;
    return customDimensionIdBase + int(slot);
}

} // namespace

// Reads sign and magnitude apart: "DIM-1" gives -1, "DIM 7" gives 7, while "DIM--1" and "DIM" give
// nothing.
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
    // The negative range reaches one further than the positive: "DIM-2147483648" is accepted and
    // "DIM2147483648" is not. Negating INT_MIN in 64 bits avoids the overflow it would cause in an
    // int.
    const std::int64_t limit = negative ? -std::int64_t(INT_MIN) : INT_MAX;
    if (magnitude > std::uint64_t(limit)) return std::nullopt;
    return int(negative ? -std::int64_t(magnitude) : std::int64_t(magnitude));
}

std::vector<int> namespacedDimensionIds(const std::string& world) {
    std::vector<int> ids;
    for (const auto& dimension : namespacedDimensions)
        if (isFolder(namespacedFolder(world, dimension.name)))
            ids.push_back(dimension.id);
    return ids;
}

std::vector<CustomDimension> customDimensions(const std::string& world) {
    std::vector<CustomDimension> dimensions;
    if (!isFolder(world)) return dimensions;
    // Starting from the classic ids keeps a custom dimension from receiving the id of an existing
    // DIM<n> folder.
    std::vector<int> taken = classicDimensionIds(world);
    const std::string root = joinPath(world, "dimensions");
    for (const std::string& nameSpace : sortedSubfolderNames(root)) {
        for (const std::string& name : sortedSubfolderNames(joinPath(root, nameSpace))) {
            const std::string region = joinPath(world, "dimensions", nameSpace, name, "region");
            // The vanilla three already have the ids 0, -1 and 1; letting them through would list
            // them a second time under a hashed id.
            if (isVanillaNamespaced(nameSpace, name) || !isFolder(region)) continue;
            const std::string fullName = nameSpace + ":" + name;
            const int id = customDimensionId(fullName, taken);
            // Has to happen before the next name is hashed, or two names with the same slot would
            // share an id.
            taken.push_back(id);
            dimensions.push_back({id, fullName, region});
        }
    }
    return dimensions;
}

std::vector<int> dimensionIds(const std::string& world) {
    if (!isFolder(world)) return {};
    std::vector<int> ids = classicDimensionIds(world);
    for (int id : namespacedDimensionIds(world))
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    // No duplicate check is needed: custom ids avoid the classic ones and lie far above 0, -1 and
    // 1.
    for (const CustomDimension& dimension : customDimensions(world)) ids.push_back(dimension.id);
    return ids;
}

std::string dimensionFolder(const std::string& world, int id) {
    // An id this high may still belong to a DIM<n> folder, so a failed search goes on to the
    // classic path.
    if (id >= customDimensionIdBase)
        for (const CustomDimension& dimension : customDimensions(world))
            if (dimension.id == id) return dimension.folder;
    std::string classic = classicFolder(world, id);
    if (isFolder(classic)) return classic;
    for (const auto& dimension : namespacedDimensions) {
        if (dimension.id != id) continue;
        std::string namespaced = namespacedFolder(world, dimension.name);
        if (isFolder(namespaced)) return namespaced;
    }
    // When no folder exists the classic path is returned all the same, so callers must expect a
    // path that is not there.
    return classic;
}

std::optional<int> findDimension(const std::string& world, const std::string& text) {
    int number = 0;
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Only text that is a number to its last character counts, and the id is returned without
    // checking that the world has it. "-1" gives -1, while "1x" or a number too large for an int
    // is tried as a name.
    if (error == std::errc() && stop == text.data() + text.size()) return number;
    for (const auto& dimension : namespacedDimensions)
        if (text == std::string("minecraft:") + dimension.name) return dimension.id;
    for (const CustomDimension& dimension : customDimensions(world))
        if (dimension.name == text) return dimension.id;
    return std::nullopt;
}

std::string javaDimensionName(const std::string& world, int id) {
    // Ids below the base skip the folder scan.
    if (id >= customDimensionIdBase)
        for (const CustomDimension& dimension : customDimensions(world))
            if (dimension.id == id) return dimension.name;
    return dimensionName(id, JavaWorld);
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
    // The overload without an edition uses Bedrock numbering, so id 1 is "Nether" there and "The
    // End" below.
    if (edition != JavaWorld) return dimensionName(id);
    switch (id) {
    case 0: return "Overworld";
    case -1: return "Nether";
    case 1: return "The End";
    default: return fmt::format("DIM{:d}", id);
    }
}

} // namespace Minecraft
