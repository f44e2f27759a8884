#pragma once
// The dimensions of a Java world and their region folders. Two layouts exist:
//   classic:    region, DIM-1/region, DIM1/region, DIM<n>/region (mods add more)
//   namespaced: dimensions/minecraft/{overworld,the_nether,the_end}/region, written
//               by the game since the 26.x versions, with the ids 0, -1 and 1.
// A world converted from the classic layout may hold both. Data packs and mods (1.16 on)
// add dimensions/<namespace>/<name>/region; such a dimension is named "namespace:name" and
// gets an id of its own (see customDimensions).

#include "world/WorldKind.h"

#include <optional>
#include <string>
#include <vector>

namespace Minecraft {

// A namespaced dimension other than the three vanilla ones.
struct CustomDimension {
    int id;
    std::string name;   // "namespace:name"
    std::string folder; // its region folder
};

// Custom dimension ids start here, far above the ids mods give their DIM<n> folders.
inline constexpr int customDimensionIdBase = 1 << 30;

// The custom dimensions of a world, sorted by name. Each id is derived from the name, so
// it stays the same for a given world; should it meet the id of a DIM<n> folder of the
// world or of another custom dimension, the next free id is taken.
std::vector<CustomDimension> customDimensions(const std::string& world);

// Ids of the classic folders in listing order (may repeat, e.g. DIM1 and DIM1_old),
// then the ids of the namespaced vanilla folders not listed yet, then the custom
// dimensions. Names starting with "DIM" but without a number in int range (like
// "DIMENSIONS") are skipped.
std::vector<int> dimensionIds(const std::string& world);

// The region folder of one dimension: the classic one, or the namespaced one when
// only that exists.
std::string dimensionFolder(const std::string& world, int id);

// The id of a dimension given as a number ("-1") or a namespaced name
// ("minecraft:the_nether", "twilightforest:twilightforest"); nothing when the text is
// neither a number nor the name of a dimension of the world.
std::optional<int> findDimension(const std::string& world, const std::string& text);

// The name of a Java world's dimension: its namespaced name for a custom one, else
// dimensionName(id, JavaWorld).
std::string javaDimensionName(const std::string& world, int id);

// Ids of the namespaced region folders that exist, in the order 0, -1, 1.
std::vector<int> namespacedDimensionIds(const std::string& world);

// The number after "DIM" in a folder name, read like std::stoi (leading white space
// and a sign allowed, stops at the first non-digit, so "DIM1_old" gives 1); nothing
// when there is no number or it does not fit an int.
std::optional<int> parseDimensionFolderName(const std::string& name);

// 0 "Overworld", 1 "Nether", 2 "The End", others "DIM<id>". These are the Bedrock ids;
// the classic Java folders use -1 for the Nether and 1 for the End, which the
// edition-aware overload takes into account.
std::string dimensionName(int id);
std::string dimensionName(int id, WorldKind edition);

} // namespace Minecraft
