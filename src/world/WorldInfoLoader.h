#pragma once
// Builds the summary of the world in a folder:
//   a Java world folder ("region", the dimensions/... layout, or only DIM<n> folders):
//       level.dat (gzip NBT) for the summary, the seed from world_gen_settings.dat when
//       level.dat has none, and every dimension that holds chunks;
//   a Bedrock world folder ("db"): level.dat (8-byte header, little-endian NBT) and the
//       dimensions of the store;
//   a bare region folder: edition Java and one unnamed dimension 0;
//   a bare "db" folder: edition Bedrock and its dimensions;
//   anything else: edition NoWorld and no dimensions.
// A level.dat that is missing or does not parse leaves the summary fields at their
// initial values and the edition at NoWorld, but the dimensions are still listed, so the
// world can still be rendered.
//
// Loading reads every region header or every LevelDB file and can take seconds: run it
// off the interface thread. File-system errors (a folder that cannot be listed) are thrown
// as std::filesystem::filesystem_error.

#include "world/WorldInfo.h"

#include <memory>
#include <string>

namespace Minecraft {

std::shared_ptr<WorldInfo> loadWorldInfo(std::string folder);

// The world's name from its level.dat (Java, else Bedrock) alone; empty when none is read.
std::string loadWorldName(const std::string& folder);

} // namespace Minecraft
