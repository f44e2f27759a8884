#pragma once
// The dimensions of a Java world and their region folders. Two layouts exist:
//   classic:    region, DIM-1/region, DIM1/region, DIM<n>/region (mods add more)
//   namespaced: dimensions/minecraft/{overworld,the_nether,the_end}/region, written
//               by the game since the 26.x versions, with the ids 0, -1 and 1.
// A world converted from the classic layout may hold both.

#include "world/WorldKind.h"

#include <optional>
#include <string>
#include <vector>

namespace Minecraft {

// Ids of the classic folders in listing order (may repeat, e.g. DIM1 and DIM1_old),
// then the ids of the namespaced folders not listed yet. Names starting with "DIM"
// but without a number in int range (like "DIMENSIONS") are skipped.
std::vector<int> dimensionIds(const std::string& world);

// The region folder of one dimension: the classic one, or the namespaced one when
// only that exists.
std::string dimensionFolder(const std::string& world, int id);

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
