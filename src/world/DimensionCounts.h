#pragma once
// The dimensions of a world with the number of chunks each holds.
//   Java:    chunks present in the headers of the dimension's region files; dimensions
//            without chunks are left out.
//   Bedrock: distinct chunk positions of each dimension that have a version record (tag
//            44, or 118 before 1.16.100) or at least one sub-chunk (tag 47), after
//            resolving the store's tables and log as LevelDB does: the newest version of a
//            key counts and a deletion removes it. Stale copies, the other records of a
//            chunk and unrelated keys are not counted. Reads every file of the store.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Minecraft {

using DimensionList = std::vector<std::pair<std::int32_t, std::int64_t>>; // id, chunk count

std::int64_t countRegionChunks(const std::string& regionFolder);

// In the order of dimensionIds, each id once.
DimensionList javaDimensions(const std::string& world);

// By id, ascending; files that fail to read count with the entries before the failure.
DimensionList bedrockDimensions(const std::string& dbFolder);

} // namespace Minecraft
